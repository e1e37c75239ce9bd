uses SysUtils;
var
  s: string;
begin
  s := 'Hello, world';
  writeln(Copy(s, 1, 5), '|', Copy(s, 8, 100), '|', Copy(s, 20, 2), '|', Copy(s, 0, 3), '|', Copy(s, 3, 0), '|');
  writeln(Pos('o', s), ' ', Pos('world', s), ' ', Pos('xyz', s), ' ', Pos('', s), ' ', Pos('H', s));
  { Pos is case-sensitive }
  writeln(Pos('WORLD', s), ' ', Pos('WORLD', UpperCase(s)));
  writeln(Copy(s, Pos(',', s) + 2, length(s)));
  writeln(Pos('NOT ACCEPTED', 'ORDER NOT ACCEPTED') > 0, ' ', Pos('NOT ACCEPTED', 'EXECUTED') = 0);
end.
