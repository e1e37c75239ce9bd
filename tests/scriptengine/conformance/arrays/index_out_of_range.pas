var
  a: array of integer;
  i: integer;
begin
  SetLength(a, 3);
  for i := 0 to 2 do a[i] := i;
  writeln(a[2]);
  i := 3;
  writeln(a[i]);
  writeln('never');
end.
