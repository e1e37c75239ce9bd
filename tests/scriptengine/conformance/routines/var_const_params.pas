var
  a, b: integer;
  s: string;

procedure Swap(var x, y: integer);
var
  t: integer;
begin
  t := x;
  x := y;
  y := t;
end;

procedure Append(var text: string; const tail: string);
begin
  text := text + tail;
end;

procedure IncBy(var v: integer; step: integer);
begin
  v := v + step;
  step := 0;
end;

function Len(const t: string): integer;
begin
  Result := length(t);
end;

begin
  a := 1;
  b := 2;
  Swap(a, b);
  writeln(a, ' ', b);
  s := 'ab';
  Append(s, 'cd');
  Append(s, s);
  writeln(s, ' ', Len(s));
  IncBy(a, 10);
  IncBy(a, b);
  writeln(a);
end.
