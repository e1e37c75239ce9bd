uses SysUtils;
var
  x: double;
  i: integer;
begin
  writeln(FloatToStr(0.1 + 0.2));
  writeln(FloatToStr(1 / 3));
  writeln(FloatToStr(2 / 3));
  writeln(FloatToStr(100.0), ' ', FloatToStr(-0.5), ' ', FloatToStr(0.0));
  writeln(FloatToStr(1e20), ' ', FloatToStr(1.5e-7), ' ', FloatToStr(123456789012345.0));
  writeln(FloatToStr(1e15), ' ', FloatToStr(1e14));
  x := 1;
  for i := 1 to 10 do x := x / 10;
  writeln(FloatToStr(x));
  writeln(FloatToStr(3.14159265358979));
end.
