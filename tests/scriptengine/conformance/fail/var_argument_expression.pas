procedure Bump(var n: integer);
begin
  n := n + 1;
end;

var
  g: integer;
begin
  g := 1;
  Bump(g + 1);
end.
