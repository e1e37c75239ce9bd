const
  Limit = 5;

procedure Bump(var n: integer);
begin
  n := n + 1;
end;

begin
  Bump(Limit);
end.
