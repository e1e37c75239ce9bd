uses SysUtils;
var
  n: integer;
begin
  writeln(IntToStr(42), ' ', IntToStr(-7), ' ', IntToStr(0));
  writeln(IntToStr(123) + IntToStr(456));
  n := StrToInt('123') + StrToInt('-23');
  writeln(n);
  writeln(StrToIntDef('77', 0), ' ', StrToIntDef('7x7', -1), ' ', StrToIntDef('', 5));
  writeln(StrToInt('+8'), ' ', StrToInt('-0'));
  writeln(length(IntToStr(1000000)));
end.
