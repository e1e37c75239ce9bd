
begin

end;
