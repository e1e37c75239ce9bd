{ Script-only: a script that recurses without end gets a run-time error
  instead of bringing the program down. }
var
  depth: integer;

procedure Dive;
begin
  depth := depth + 1;
  Dive;
end;

begin
  writeln('start');
  Dive;
  writeln('never');
end.
