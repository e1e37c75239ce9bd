begin
  writeln('ok');
  { this comment never ends
  writeln('lost');
end.
