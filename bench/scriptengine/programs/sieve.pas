var
  composite: array of boolean;
  round, i, j, count: integer;
begin
  count := 0;
  for round := 1 to 10 do
  begin
    SetLength(composite, 0);
    SetLength(composite, 1000001);
    count := 0;
    for i := 2 to 1000000 do
      if not composite[i] then
      begin
        count := count + 1;
        j := i + i;
        while j <= 1000000 do
        begin
          composite[j] := true;
          j := j + i;
        end;
      end;
  end;
  writeln(count);
end.
