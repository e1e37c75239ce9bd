var
  a: integer;
  x: double;
  s: string;
begin
  a := 5;
  x := 5.0;
  writeln(a = 5, ' ', a <> 5, ' ', a < 6, ' ', a <= 5, ' ', a > 5, ' ', a >= 6);
  { integers and floats compare by value }
  writeln(a = x, ' ', a < x + 0.5, ' ', 1 / 2 = 0.5);
  s := 'abc';
  writeln(s = 'abc', ' ', s < 'abd', ' ', s > 'ab', ' ', 'B' < 'a', ' ', s <> 'ABC');
  writeln('' < 'a', ' ', 'abc' = 'abc ');
  writeln(true > false, ' ', false = false);
end.
