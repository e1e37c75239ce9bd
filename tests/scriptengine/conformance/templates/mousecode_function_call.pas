function Tagged(a: string; var b: integer): string;
begin
  b := b + 1;
  Result := a + '#' + IntToStr(b);
end;

begin
Name := 'unit';
Count := 2;
FunctionResult := Tagged(Name, Count);


end;
