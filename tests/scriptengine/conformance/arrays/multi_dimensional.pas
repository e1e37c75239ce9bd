var
  m, copied: array[1..2, 1..3] of integer;
  grid: array[0..1, -1..0] of string;
  i, j, sum: integer;
begin
  for i := 1 to 2 do
    for j := 1 to 3 do
      m[i, j] := i * 10 + j;
  writeln(m[2, 1], ' ', m[1, 3], ' ', m[2][3]);
  m[1][2] := 99;
  writeln(m[1, 2]);
  sum := 0;
  for i := low(m) to high(m) do
    for j := low(m[i]) to high(m[i]) do
      sum := sum + m[i, j];
  writeln(sum, ' ', length(m), ' ', length(m[1]));
  { a static array is copied by assignment, rows included }
  copied := m;
  copied[1, 1] := -1;
  writeln(m[1, 1], ' ', copied[1, 1]);
  grid[1, -1] := 'x';
  grid[0, 0] := 'y';
  writeln(grid[0, -1], '|', grid[1, -1], '|', grid[0, 0]);
end.
