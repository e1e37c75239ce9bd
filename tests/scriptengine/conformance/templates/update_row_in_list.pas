
begin
UpdateRowInList(lstnr,row,var);

end;
