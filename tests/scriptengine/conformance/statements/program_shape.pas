program Shape;

uses
  SysUtils;

var
  a: integer;
  s: string;

var
  b: boolean;

procedure Show(const t: string);
begin
  writeln('[', t, ']');
end;

function Twice(x: integer): integer;
begin
  Result := x * 2;
end;

begin
  a := Twice(21);
  s := IntToStr(a);
  b := a = 42;
  Show(s);
  writeln(b);
end.
