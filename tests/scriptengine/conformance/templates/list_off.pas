
begin
ListOff;

end;
