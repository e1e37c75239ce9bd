
begin
AddAllRowsNotContain(Result,LstNum,'','','','','');

end;
