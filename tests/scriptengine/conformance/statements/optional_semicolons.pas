{ Script-only: the scripts that recording writes leave out the ';' after an
  assignment that ends a line, so a ';' between two statements is optional.
  A Pascal compiler rejects this file. }
var
  Command, Result2: string;
  i: integer;
begin
  Command:='ZZAB;'
  Result2:=Command + Command
  writeln(Result2)
  i := 1
  if i = 1 then writeln('one') else writeln('other')
  while i < 4 do i := i + 1
  writeln(i)
  repeat i := i - 1 until i = 0
  writeln(i);
  Command := 'a' +
    'b'
  writeln(Command)
end.
