{ Script-only: writeln of a floating-point value prints the same text as
  FloatToStr, since script values carry no declared width; a compiled Pascal
  program prints the exponent form instead. }
var
  x: double;
begin
  x := 7 / 2;
  writeln(x);
  writeln(1 / 3);
  writeln(10 / 2);
  writeln(-0.25, ' ', 1e20, ' ', 2.5 * 4);
  write(x, x);
  writeln;
end.
