{ Obj is a named host object whose integer property Width (initially 0) has a
  host getter and setter. }
var
  i: integer;
begin
  for i := 1 to 5000000 do Obj.Width := Obj.Width + 1;
  writeln(Obj.Width);
end.
