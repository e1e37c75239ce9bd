var
  i, d: integer;
begin
  d := 0;
  for i := 1 to 3 do
  begin
    writeln(i);
    if i = 2 then
      writeln(i mod d);
  end;
end.
