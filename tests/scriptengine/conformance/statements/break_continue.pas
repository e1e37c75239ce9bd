var
  i, j, n: integer;
begin
  for i := 1 to 10 do
  begin
    if i mod 2 = 0 then continue;
    if i > 7 then break;
    write(i, ' ');
  end;
  writeln;
  { break leaves only the innermost loop }
  for i := 1 to 3 do
  begin
    for j := 1 to 3 do
    begin
      if j = 2 then break;
      write(i, ':', j, ' ');
    end;
  end;
  writeln;
  n := 0;
  while true do
  begin
    n := n + 1;
    if n < 3 then continue;
    if n = 5 then break;
    write(n, ' ');
  end;
  writeln;
  n := 0;
  repeat
    n := n + 1;
    if n = 2 then continue;
    write(n, ' ');
  until n = 4;
  writeln;
  { continue in repeat still evaluates the condition }
  n := 0;
  repeat
    n := n + 1;
    continue;
  until n = 3;
  writeln(n);
end.
