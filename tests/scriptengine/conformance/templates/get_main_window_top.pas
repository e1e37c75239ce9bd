
begin
MRTop :=GetMainWindowTop;

end;
