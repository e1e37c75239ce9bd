var
  x: integer;
begin
  { a ? inside a comment is harmless }
  x := 3 ? 4;
end.
