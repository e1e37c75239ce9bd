var
  i: integer;
begin
  for i := 1 to 5 do
  begin
    writeln(i);
    if i = 2 then HostReset;
  end;
  writeln('never');
end.
