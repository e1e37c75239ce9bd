var
  a, b: integer;
  big: int64;
begin
  writeln(2 + 3 * 4, ' ', (2 + 3) * 4, ' ', 10 - 4 - 3, ' ', -2 * 3);
  writeln(17 div 5, ' ', 17 mod 5);
  { div truncates toward zero and mod takes the sign of the dividend }
  writeln(-17 div 5, ' ', -17 mod 5, ' ', 17 div -5, ' ', 17 mod -5);
  a := 7;
  b := -a;
  writeln(b, ' ', -b, ' ', - -a, ' ', +a);
  writeln(a * a - 2 * a + 1);
  writeln(100 div 7 * 7 + 100 mod 7);
  big := 3000000000;
  big := big * 3;
  writeln(big);
  big := 9223372036854775807;
  writeln(big);
  writeln(-9223372036854775807 - 1);
end.
