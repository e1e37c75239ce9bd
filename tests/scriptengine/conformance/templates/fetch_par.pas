
begin
Par1 := FetchPar(Var,Keyword:String,down,up,left,right:Integer);

end;
