procedure Show(n);
begin
  writeln(n);
end;

begin
  Show(LstNum: Integer);
end.
