// a line comment at the very top
var
  a: integer; // after code
  { a brace comment
    over two lines }
  b: integer;
(* a parenthesis-star comment
   over two lines *)
begin
  a := 1 { inside an expression } + 2;
  b := (* here too *) a * 2;
  writeln(a, ' ', b); // writeln(never);
  { (* one kind inside the other *) }
  (* { and the other way round } *)
  {}(**)
  writeln('//', '{x}', '(*y*)');
end.
