
begin
Showview;

end;
