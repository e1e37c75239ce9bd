var
  i: integer;
begin
  for i := 1 to 4 do
  begin
    if i = 1 then
      writeln('one')
    else if i = 2 then
      writeln('two')
    else
      writeln('many ', i);
  end;
  { a dangling else belongs to the nearest if }
  i := 5;
  if i > 0 then
    if i > 10 then
      writeln('big')
    else
      writeln('small positive');
  if i < 0 then writeln('never');
  if (i > 1) and (i < 9) then begin writeln('range'); writeln('done') end;
end.
