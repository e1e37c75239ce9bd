begin
  { arguments are read as the handler asks: integers or texts }
  writeln(HostAdd(2, 3), ' ', HostAdd('40', 2), ' ', hostadd(-1, 1));
  writeln(HostConcat('a', 'b'), ' ', HostConcat(1, 2.5));
  { a variable bound to host storage: both sides see every change }
  writeln(HostCounter);
  HostCounter := HostCounter + 1;
  HostBump;
  writeln(HostCounter, ' ', HOSTCOUNTER = 111);
  writeln(HostVersion, ' ', mrOk, ' ', mrCancel);
  writeln(ckRed, ' ', ckGreen, ' ', ckBlue, ' ', ckBlue = 2);
  { a handler that sets no result yields the empty value }
  writeln('[', HostNothing, ']');
end.
