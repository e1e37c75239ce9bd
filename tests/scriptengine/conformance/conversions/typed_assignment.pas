{ Script-only: assigning to a declared variable converts the value to the
  declared type, as assigning a variant to a typed variable does. }
var
  i: integer;
  s: string;
  x: double;
begin
  v := '41';
  i := v;
  writeln(i + 1);
  s := 5;
  writeln(s + '5');
  x := 3;
  writeln(x / 2);
  v := 'nine';
  i := v;
  writeln('never');
end.
