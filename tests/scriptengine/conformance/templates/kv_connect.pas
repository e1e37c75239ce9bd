
begin
KVConnect;

end;
