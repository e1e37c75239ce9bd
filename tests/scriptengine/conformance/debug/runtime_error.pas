var
  d, x: integer;
begin
  d := 2;
  x := 10 div d;
  d := d - 2;
  x := 10 div d;
  writeln('never');
end.
