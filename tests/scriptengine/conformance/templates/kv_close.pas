
begin
KVClose;

end;
