uses SysUtils;
var
  name, line: string;
  n, total: integer;
begin
  readln(name);
  writeln('hello ', name);
  total := 0;
  readln(line);
  while line <> 'end' do
  begin
    n := StrToInt(line);
    total := total + n;
    readln(line);
  end;
  writeln('total ', total);
end.
