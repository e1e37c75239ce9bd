
begin
KVRelease;

end;
