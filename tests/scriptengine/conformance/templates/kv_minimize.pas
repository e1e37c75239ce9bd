
begin
KVMinimize;

end;
