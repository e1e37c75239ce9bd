begin
  writeln('before');
  HostPauseThenReset;
  writeln('never');
end.
