{$MINFPCONSTPREC 64} { float literals are doubles, as in the script engine }
var
  x, y, k, inside: integer;
  cr, ci, zr, zi, t: double;
  escaped: boolean;
begin
  inside := 0;
  for y := 0 to 299 do
    for x := 0 to 299 do
    begin
      cr := x * 3.0 / 300 - 2.0;
      ci := y * 2.0 / 300 - 1.0;
      zr := 0.0;
      zi := 0.0;
      escaped := false;
      k := 0;
      while (k < 100) and not escaped do
      begin
        t := zr * zr - zi * zi + cr;
        zi := 2.0 * zr * zi + ci;
        zr := t;
        if zr * zr + zi * zi > 4.0 then escaped := true;
        k := k + 1;
      end;
      if not escaped then inside := inside + 1;
    end;
  writeln(inside);
end.
