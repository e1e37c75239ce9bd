
begin
WriteToList(lstnr,var);

end;
