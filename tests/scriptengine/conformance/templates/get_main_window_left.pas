
begin
MRLeft :=GetMainWindowLeft;

end;
