
begin
Connect;

end;
