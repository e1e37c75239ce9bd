{ Script-only: inside a routine an undeclared name is a local of that
  routine, fresh on every call, as the form-building functions rely on. }
function MakeLabel(aCaption, aLeft);
begin
  lb := aCaption + '@' + aLeft;
  result := lb;
end;

function Counted(n);
begin
  total := total + n;
  Result := total;
end;

begin
  writeln(MakeLabel('name', '40'));
  writeln(MakeLabel('other', '60'));
  writeln(Counted(5), ' ', Counted(7));
end.
