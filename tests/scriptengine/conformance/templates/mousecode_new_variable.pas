function Tagged(a: string; var b: integer): string;
begin
  b := b + 1;
  Result := a + '#' + IntToStr(b);
end;

begin
Limit:= //Add Var/Const;
FunctionResult := Tagged(Limit, Count);


end;
