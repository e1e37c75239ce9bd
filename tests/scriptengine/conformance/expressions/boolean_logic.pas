var
  t, f: boolean;
begin
  t := true;
  f := false;
  writeln(t and f, ' ', t or f, ' ', t xor t, ' ', t xor f, ' ', not t, ' ', not f);
  { not binds tighter than the comparison operators }
  writeln(not f = t);
  writeln((1 < 2) and (3 < 4), ' ', (1 > 2) or (3 > 4));
  writeln(not (t and f) = (not t or not f));
end.
