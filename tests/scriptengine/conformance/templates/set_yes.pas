
begin
SetYes;

end;
