var
  x: integer;
begin
  x := 1;
  x = 5;
end.
