uses SysUtils;
var
  t1, t2: double;
begin
  { the clock itself is not fixed; only its relations are }
  t1 := Now;
  t2 := Date + Time;
  writeln(t1 > 40000, ' ', Date <= Now, ' ', Time < 1, ' ', Time >= 0);
  writeln(Trunc(Date) = Date, ' ', t2 - t1 < 1);
end.
