var
  c, d: char;
  s: string;
begin
  c := 'A';
  d := chr(ord(c) + 2);
  writeln(c, d, ' ', ord(d), ' ', c < d);
  s := c;
  s := s + d;
  writeln(s, ' ', length(s));
  c := s[2];
  writeln(c = 'C', ' ', c = s[2]);
  inc(c);
  writeln(c);
end.
