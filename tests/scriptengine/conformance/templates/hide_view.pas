
begin
Hideview;

end;
