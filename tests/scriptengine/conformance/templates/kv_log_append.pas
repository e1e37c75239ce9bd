
begin
KVLogAppend(filename);

end;
