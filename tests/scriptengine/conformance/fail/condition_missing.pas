begin
  if then writeln('x');
end.
