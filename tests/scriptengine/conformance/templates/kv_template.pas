
begin
Template(filename);

end;
