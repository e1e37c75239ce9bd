
begin
KVActivate;

end;
