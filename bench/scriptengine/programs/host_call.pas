{ HostAbs is a host function (1 argument, read as an integer, integer result). }
var
  i, s: int64;
begin
  s := 0;
  for i := 1 to 5000000 do s := s + HostAbs(i - 2500000);
  writeln(s);
end.
