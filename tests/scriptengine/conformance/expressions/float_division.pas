uses SysUtils;
var
  a, b: integer;
  x: double;
begin
  a := 7;
  b := 2;
  x := a / b;
  writeln(FloatToStr(x));
  { / always gives a float, even when the division is exact }
  x := 10 / 2;
  writeln(FloatToStr(x), ' ', Trunc(x) * 3);
  writeln(FloatToStr(1 / 4 + 0.25));
  writeln(FloatToStr(2.5 * 4), ' ', FloatToStr(-1.5 - 1));
  writeln(FloatToStr(a / b * b));
  writeln(FloatToStr(a + 0.5));
end.
