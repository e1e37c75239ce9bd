var
  a: array of integer;
  i, sum: integer;
begin
  writeln(length(a));
  SetLength(a, 5);
  writeln(length(a), ' ', low(a), ' ', high(a));
  { new elements start at zero }
  writeln(a[0], ' ', a[4]);
  for i := 0 to high(a) do a[i] := i * i;
  { growing keeps the elements already there }
  SetLength(a, 7);
  a[6] := 100;
  sum := 0;
  for i := low(a) to high(a) do sum := sum + a[i];
  writeln(sum, ' ', a[4], ' ', a[5]);
  SetLength(a, 2);
  writeln(length(a), ' ', a[1]);
  SetLength(a, 0);
  writeln(length(a), ' ', high(a));
end.
