{ Script-only: a name that is assigned without a declaration becomes a
  variable of the script, as the object scripts expect of Command, Result
  and the form variables. }
begin
  Command := 'ZEEI;';
  Result := 'ORDER NOT ACCEPTED';
  if pos('NOT ACCEPTED', Result) = 0 then
    writeln('accepted ', Command)
  else
    writeln('refused ', Command);
  count := 0;
  for k := 1 to 3 do count := count + k;
  writeln(count, ' ', k > 0);
  { the same name in another letter case is the same variable }
  COUNT := COUNT * 10;
  writeln(Count);
  { a variable takes whatever value is assigned last }
  count := 'text now';
  writeln(count);
end.
