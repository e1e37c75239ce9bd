{$B+}
var
  calls: integer;

function Mark(name: string; v: boolean): boolean;
begin
  calls := calls + 1;
  write(name, ' ');
  Result := v;
end;

begin
  { both operands of and/or are always evaluated, left to right }
  calls := 0;
  if Mark('a', false) and Mark('b', true) then writeln('yes') else writeln('no');
  if Mark('c', true) or Mark('d', false) then writeln('yes') else writeln('no');
  if Mark('e', false) and Mark('f', false) and Mark('g', true) then writeln('yes') else writeln('no');
  writeln(calls);
  writeln(Mark('h', true) xor Mark('i', true));
  while Mark('w', false) and Mark('x', false) do writeln('never');
  writeln;
  repeat until Mark('r', true) or Mark('s', true);
  writeln;
end.
