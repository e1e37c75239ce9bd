
begin
ChDir(directory);

end;
