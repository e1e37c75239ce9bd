{ Script-only: untyped script variables behave like variants; a text that
  holds a number takes part in arithmetic, and + of two texts joins them. }
begin
  a := '12';
  b := a + 1;
  writeln(b);
  writeln(a + '3');
  writeln(a * 2, ' ', a - 2, ' ', 3 + a);
  c := '2.5';
  writeln(c * 2);
  d := 7;
  writeln('n=' + IntToStr(d));
  e := d / 2;
  writeln(e);
  writeln(a = 12, ' ', '10' < '9');
end.
