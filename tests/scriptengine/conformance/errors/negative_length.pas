var
  a: array of integer;
  s: string;
begin
  setlength(a, 2);
  s := 'abc';
  setlength(s, 1);
  writeln(length(a), ' ', s);
  setlength(a, -1);
  writeln('never');
end.
