
begin
DeleteFile(DirectoryAndFilename);

end;
