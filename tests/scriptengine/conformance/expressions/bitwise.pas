var
  a: integer;
begin
  writeln(12 and 10, ' ', 12 or 10, ' ', 12 xor 10, ' ', not 0, ' ', not 5);
  writeln(1 shl 10, ' ', 1024 shr 3, ' ', 255 shr 4 shl 4);
  a := 6;
  writeln((a and 1) = 0, ' ', a or 1, ' ', a xor a);
  { shl binds like the multiplying operators }
  writeln(1 + 1 shl 2, ' ', 2 * 3 shl 1);
end.
