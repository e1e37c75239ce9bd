begin
  writeln('start');
  Foo(1);
end.
