
begin
Var:=GetPar(parnum);

end;
