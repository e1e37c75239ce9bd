var
  x: integer;
begin
  x := 0;
  while x := 1 do x := 2;
end.
