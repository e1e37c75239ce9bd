
begin
KVLoadFile(filename);

end;
