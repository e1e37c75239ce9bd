
begin
ClearList(lstnum);

end;
