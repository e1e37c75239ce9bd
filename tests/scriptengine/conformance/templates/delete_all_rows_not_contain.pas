
begin
DeleteAllRowsNotContain(LstNum,'','','','','');

end;
