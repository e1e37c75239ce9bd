
begin
RowToList(lstnum,var);

end;
