uses SysUtils;
var
  n: integer;
begin
  n := StrToInt('12');
  writeln(n + 1);
  n := StrToInt('12x');
  writeln(n);
end.
