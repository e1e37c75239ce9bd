var
  i: integer;
begin
  i := 1;
  case i
    1: writeln('one');
  end;
end.
