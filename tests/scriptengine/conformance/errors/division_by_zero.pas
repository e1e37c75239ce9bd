var
  x, d: integer;
begin
  d := 0;
  writeln('before');
  x := 10 div d;
  writeln(x);
end.
