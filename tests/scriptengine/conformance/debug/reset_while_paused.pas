var
  i, total: integer;
begin
  total := 0;
  for i := 1 to 100 do
  begin
    total := total + i;
    writeln(total);
  end;
  writeln('never');
end.
