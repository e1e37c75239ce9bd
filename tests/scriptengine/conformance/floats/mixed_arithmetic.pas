uses SysUtils;
var
  i: integer;
  x, y: double;
begin
  i := 3;
  x := i;
  y := x * 2.5 + i;
  writeln(FloatToStr(y));
  { integer operands stay integers; a float operand makes the result a float }
  writeln(i * 2, ' ', FloatToStr(i * 2.0), ' ', FloatToStr(i + 0.25));
  writeln(FloatToStr(-x), ' ', FloatToStr(x - 0.5 * 2));
  writeln(Trunc(y) div 2, ' ', Round(y) mod 4);
  writeln(x > 2.99, ' ', x < 3.01, ' ', y = 10.5);
end.
