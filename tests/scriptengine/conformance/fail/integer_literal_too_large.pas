var
  x: int64;
begin
  x := 99999999999999999999;
end.
