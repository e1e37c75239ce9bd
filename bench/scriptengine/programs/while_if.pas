var
  i, c: integer;
begin
  i := 0;
  c := 0;
  while i < 10000000 do
  begin
    i := i + 1;
    if i mod 3 = 0 then c := c + 1;
  end;
  writeln(c);
end.
