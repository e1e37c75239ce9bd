var
  i: integer;
begin
  for i := 1 to 10 do
  begin
    writeln(i);
    if i = 3 then exit;
  end;
  writeln('never');
end.
