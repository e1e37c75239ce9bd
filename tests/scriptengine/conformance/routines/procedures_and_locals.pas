var
  counter: integer;
  x: integer;

procedure Bump;
begin
  counter := counter + 1;
end;

{ a local shadows the global of the same name }
procedure Shadow;
var
  x: integer;
begin
  x := 99;
  writeln('inner ', x);
end;

procedure Twice(n: integer);
begin
  n := n * 2;
  writeln('param ', n);
end;

procedure Early(n: integer);
begin
  if n < 0 then exit;
  writeln('non-negative ', n);
end;

begin
  counter := 0;
  Bump;
  Bump();
  writeln(counter);
  x := 1;
  Shadow;
  writeln('outer ', x);
  Twice(x);
  writeln('unchanged ', x);
  Early(-1);
  Early(5);
end.
