
begin
ReadListFromFile(lstnr,filename);

end;
