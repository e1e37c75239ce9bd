{ Script-only: an object script ends its main block with "end;" as often as
  with "end.", and a script may start with a var section without a program
  heading. }
var
  x: integer;
begin
  x := 7;
  writeln(x * 6);
end;
