var
  x: integer;
begin
  x := 3 + ;
end.
