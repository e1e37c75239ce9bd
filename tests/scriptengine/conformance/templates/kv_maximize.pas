
begin
KVMaximize;

end;
