var
  d1, d2: array of integer;
  s1, s2: array[0..1] of integer;
begin
  { a dynamic array is shared by assignment }
  SetLength(d1, 2);
  d1[0] := 1;
  d2 := d1;
  d2[0] := 99;
  writeln(d1[0], ' ', d2[0]);
  { a static array is copied by assignment }
  s1[0] := 1;
  s2 := s1;
  s2[0] := 99;
  writeln(s1[0], ' ', s2[0]);
end.
