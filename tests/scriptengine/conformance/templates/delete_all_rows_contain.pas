
begin
DeleteAllRowsContain(LstNum,'','','','','');

end;
