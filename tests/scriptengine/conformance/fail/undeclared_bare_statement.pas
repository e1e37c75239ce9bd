begin
  KVConnect;
end.
