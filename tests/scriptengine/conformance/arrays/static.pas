var
  a: array[1..5] of integer;
  b: array[0..2] of string;
  m: array[-2..2] of integer;
  i: integer;
begin
  for i := 1 to 5 do a[i] := i * 10;
  writeln(low(a), ' ', high(a), ' ', length(a), ' ', a[1] + a[5]);
  b[0] := 'x';
  b[1] := 'y';
  b[2] := b[0] + b[1];
  writeln(b[2], ' ', length(b));
  for i := low(m) to high(m) do m[i] := i * i;
  writeln(m[-2], ' ', m[0], ' ', m[2], ' ', low(m));
end.
