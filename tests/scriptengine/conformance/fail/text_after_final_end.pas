begin
  writeln('a');
end
writeln('b');
