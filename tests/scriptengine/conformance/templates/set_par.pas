
begin
SetPar(parnum,var_);

end;
