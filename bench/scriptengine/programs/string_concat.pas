uses SysUtils;
var
  i, n: integer;
  s: string;
begin
  n := 0;
  for i := 1 to 1000000 do
  begin
    s := 'item' + IntToStr(i) + ';';
    n := n + Length(s);
  end;
  writeln(s, ' ', n);
end.
