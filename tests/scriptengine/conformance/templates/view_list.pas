
begin
ViewList(lstnum);

end;
