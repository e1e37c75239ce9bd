function Square(x: integer): integer;
begin
  Result := x * x;
end;

procedure Show(v: integer);
begin
  writeln(v);
  writeln(Square(v));
end;

var
  a: integer;
begin
  a := 3;
  Show(a);
  a := Square(a) + 1;
  writeln(a);
end.
