uses SysUtils;

function Ratio(a, b: integer): integer;
begin
  Result := a div b;
end;

begin
  writeln(Ratio(9, 3));
  writeln(Ratio(1, 0));
end.
