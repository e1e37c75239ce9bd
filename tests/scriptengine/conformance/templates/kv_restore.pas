
begin
KVRestore;

end;
