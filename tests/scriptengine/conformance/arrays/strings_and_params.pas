var
  names: array of string;
  i: integer;

function Joined(const items: array of string): string;
var
  k: integer;
begin
  Result := '';
  for k := 0 to high(items) do
  begin
    if k > 0 then Result := Result + ',';
    Result := Result + items[k];
  end;
end;

procedure Fill(var items: array of string);
var
  k: integer;
begin
  for k := 0 to high(items) do items[k] := items[k] + '!';
end;

begin
  SetLength(names, 3);
  names[0] := 'ann';
  names[1] := 'bob';
  names[2] := 'cy';
  writeln(Joined(names));
  Fill(names);
  writeln(Joined(names));
  for i := 0 to high(names) do write(length(names[i]), ' ');
  writeln;
  writeln(names[1][2]);
end.
