begin
  try
    HostFail('disk full');
  except
    writeln('caught host error');
  end;
  writeln('going on');
  HostFail('link down');
  writeln('never');
end.
