var
  i: integer;
begin
  writeln('before');
  { the host pauses the engine; the script halts before its next statement
    until the host's wait callback clears the pause }
  HostPause;
  writeln('after ', HostPauseTicks);
  for i := 1 to 2 do
  begin
    HostPause;
    writeln('loop ', i, ' ', HostPauseTicks);
  end;
end.
