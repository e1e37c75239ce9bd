procedure Pair(a, b: integer);
begin
  writeln(a + b);
end;

begin
  Pair(1, 2);
  Pair(1);
end.
