
begin
KVLogClose;

end;
