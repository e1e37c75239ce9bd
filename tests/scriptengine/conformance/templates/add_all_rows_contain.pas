
begin
AddAllRowsContain(Result,LstNum,'','','','','');

end;
