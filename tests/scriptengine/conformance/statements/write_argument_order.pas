var
  calls: integer;

function F: integer;
begin
  write('<F>');
  calls := calls + 1;
  Result := calls;
end;

function Tagged(const s: string): string;
begin
  write('[', s, ']');
  Result := s;
end;

begin
  calls := 0;
  writeln('a', F);
  writeln(Tagged('x'), '-', Tagged('y'));
  write('b', F, 'c');
  writeln(F:3);
end.
