var
  s: string;
begin
  s := 'abcdef';
  Delete(s, 2, 3);
  writeln(s);
  s := 'abcdef';
  Delete(s, 5, 100);
  writeln(s);
  s := 'abcdef';
  Delete(s, 10, 1);
  writeln(s);
  s := 'abcdef';
  Delete(s, 0, 2);
  writeln(s);
  s := 'abcdef';
  Insert('XY', s, 3);
  writeln(s);
  Insert('<', s, 1);
  writeln(s);
  Insert('>', s, 100);
  writeln(s);
  s := '';
  Insert('z', s, 1);
  writeln(s);
end.
