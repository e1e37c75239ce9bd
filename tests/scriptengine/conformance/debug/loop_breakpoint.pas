var
  i, sum: integer;
begin
  sum := 0;
  for i := 1 to 5 do
  begin
    sum := sum + i;
    writeln(sum);
  end;
  writeln('done');
end.
