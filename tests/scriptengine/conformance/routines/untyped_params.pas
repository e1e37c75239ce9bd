{ Script-only: the form-building functions that the editor writes declare
  their parameters without types and give the function no result type. }
function CreatePair(aleft, atop);
begin
  result := aleft + ':' + atop;
end;

function AddAll(a, b, c);
begin
  Result := a + b + c;
end;

procedure Show(text);
begin
  writeln('<', text, '>');
end;

function Describe(name: string; count);
begin
  Describe := name + '=' + count;
end;

begin
  writeln(CreatePair('10', '20'));
  writeln(AddAll(1, 2, 3));
  writeln(AddAll('x', 'y', 'z'));
  Show(42);
  Show('text');
  writeln(Describe('n', '5'));
end.
