{ Ticker is a named host object with the event OnTick (handler arguments
  Sender and N); HostFire(Ticker, Count) makes the host fire OnTick Count
  times with N = 1 .. Count. }
var
  total: int64;

procedure Tick(Sender, N);
begin
  total := total + N;
end;

begin
  total := 0;
  Ticker.OnTick := @Tick;
  HostFire(Ticker, 1000000);
  writeln(total);
end.
