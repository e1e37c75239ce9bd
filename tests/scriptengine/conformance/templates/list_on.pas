
begin
liston;

end;
