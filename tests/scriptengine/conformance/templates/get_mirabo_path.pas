
begin
MiraboPath :=GetMiraboPath;

end;
