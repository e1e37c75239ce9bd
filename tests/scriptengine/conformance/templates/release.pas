
begin
Release;

end;
