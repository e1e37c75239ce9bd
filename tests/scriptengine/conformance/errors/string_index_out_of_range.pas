var
  s: string;
  i: integer;
begin
  s := 'abc';
  for i := 1 to 3 do write(s[i]);
  writeln;
  i := 4;
  writeln(s[i]);
  writeln('never');
end.
