uses SysUtils;
var
  g, a, p, i: integer;
  cells: array[1..3] of integer;
  names: array of string;

{ the caller's variable changes at once, not when the routine returns }
procedure Bump(var n: integer);
begin
  n := n + 1;
  writeln('inside: ', g);
end;

{ two var parameters that name one variable are one variable }
procedure Twice(var p, q: integer);
begin
  p := p + 1;
  q := q + 1;
end;

{ a change made before an exception is kept }
procedure Advance(var n: integer);
begin
  n := n + 5;
  raise Exception.Create('stop');
end;

{ the global named directly and through the parameter is one variable }
procedure Reset(var n: integer);
begin
  n := 10;
  g := g + 1;
end;

{ a var parameter passed on to another var parameter }
procedure BumpTwice(var n: integer);
begin
  Bump(n);
  Bump(n);
end;

procedure Rename(var s: string);
begin
  s := s + '!';
end;

begin
  g := 1;
  Bump(g);
  writeln('after: ', g);
  a := 5;
  Twice(a, a);
  writeln('twice: ', a);
  p := 1;
  try
    Advance(p);
  except
    writeln('handled: ', p);
  end;
  g := 0;
  Reset(g);
  writeln('reset: ', g);
  g := 3;
  BumpTwice(g);
  writeln('bumped twice: ', g);
  for i := 1 to 3 do cells[i] := i * 100;
  Twice(cells[2], cells[3]);
  Bump(cells[1]);
  writeln('cells: ', cells[1], ' ', cells[2], ' ', cells[3]);
  SetLength(names, 2);
  names[0] := 'a';
  names[1] := 'b';
  Rename(names[1]);
  writeln('names: ', names[0], names[1]);
end.
