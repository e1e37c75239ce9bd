var
  i: integer;
  big: int64;
begin
  writeln(Chr(72), Chr(105), ' ', Ord('A'), ' ', Ord(Chr(200)));
  writeln(Ord(true), ' ', Ord(false));
  i := 10;
  Inc(i);
  writeln(i);
  Inc(i, 5);
  writeln(i);
  Dec(i);
  writeln(i);
  Dec(i, 20);
  writeln(i);
  big := 4000000000;
  Inc(big, big);
  writeln(big);
end.
