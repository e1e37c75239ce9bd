var
  i, j, n, sum: integer;
begin
  for i := 1 to 5 do write(i, ' ');
  writeln;
  for i := 5 downto 1 do write(i, ' ');
  writeln;
  { an empty range runs the body never }
  for i := 3 to 1 do writeln('never');
  for i := 1 downto 3 do writeln('never');
  { the bounds are evaluated once, before the first iteration }
  n := 3;
  sum := 0;
  for i := 1 to n do
  begin
    n := n + 10;
    sum := sum + i;
  end;
  writeln(sum, ' ', n);
  for i := 1 to 3 do
    for j := i to 3 do
      write(i * 10 + j, ' ');
  writeln;
  for i := -2 to 2 do write(i, ' ');
  writeln;
end.
