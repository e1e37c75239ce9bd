function Fact(n: integer): integer;
begin
  if n <= 1 then
    Result := 1
  else
    Result := n * Fact(n - 1);
end;

begin
  writeln(Fact(4));
  writeln('end');
end.
