uses SysUtils;
var
  n: integer;
begin
  try
    writeln('body');
    n := StrToInt('1.5');
  finally
    writeln('finally runs first');
  end;
  writeln('never');
end.
