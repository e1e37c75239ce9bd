var
  i, n: integer;
begin
  i := 0;
  while i < 5 do
    i := i + 2;
  writeln(i);
  while i < 0 do writeln('never');
  n := 0;
  repeat
    n := n + 1;
    write(n, ' ');
  until n >= 4;
  writeln;
  { the body of repeat runs at least once }
  repeat
    writeln('once');
  until true;
  i := 10;
  while i > 0 do
  begin
    i := i - 3;
    write(i, ' ');
  end;
  writeln;
end.
