
begin
SetNo;

end;
