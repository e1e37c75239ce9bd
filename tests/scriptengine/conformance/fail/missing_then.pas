var
  x: integer;
begin
  x := 2;
  if x > 1 writeln('big');
end.
