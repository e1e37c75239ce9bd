uses SysUtils;
var
  x: double;
begin
  x := StrToFloat('2.5');
  writeln(FloatToStr(x * 2));
  writeln(FloatToStr(StrToFloat('-0.125')), ' ', FloatToStr(StrToFloat('1e3')), ' ', FloatToStr(StrToFloat('7')));
  writeln(Round(2.4), ' ', Round(2.6), ' ', Round(-2.6));
  { Round takes halves to the even neighbour }
  writeln(Round(0.5), ' ', Round(1.5), ' ', Round(2.5), ' ', Round(-2.5));
  writeln(Trunc(2.9), ' ', Trunc(-2.9), ' ', Trunc(7.0));
  writeln(Abs(-5), ' ', Abs(5), ' ', FloatToStr(Abs(-2.25)));
  writeln(Round(10 / 4) * 100);
end.
