
begin
ListToList(TargetList,SourceList,Mode);

end;
