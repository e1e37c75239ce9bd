
begin
KVTansmit(filename);

end;
