
begin
KVLogCreate(filename);

end;
