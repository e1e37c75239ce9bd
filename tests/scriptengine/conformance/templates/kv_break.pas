
begin
KVBreak;

end;
