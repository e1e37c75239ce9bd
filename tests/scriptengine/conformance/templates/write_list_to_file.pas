
begin
WriteListToFile(lstnr,filename);

end;
