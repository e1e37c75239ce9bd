begin
  writeln('ok');
  writeln('abc);
end.
