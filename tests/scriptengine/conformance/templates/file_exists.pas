
begin
fileexists(filename);

end;
