var
  s, t: string;
  c: char;
  i: integer;
begin
  s := 'Hello';
  t := s + ', ' + 'world';
  writeln(t, ' ', length(t));
  writeln(s[1], s[length(s)]);
  c := s[2];
  writeln(c, ' ', ord(c));
  { assigning one character changes only this variable }
  t := s;
  t[1] := 'J';
  writeln(s, ' ', t);
  s := '';
  for i := 1 to 5 do
    s := s + chr(ord('a') + i - 1);
  writeln(s);
  s := s + c + '!';
  writeln(s);
  t := '';
  for i := length(s) downto 1 do t := t + s[i];
  writeln(t);
end.
