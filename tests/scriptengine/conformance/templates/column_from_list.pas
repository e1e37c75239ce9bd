
begin
ColumnFromList(colstart,colstop,sourcelist,targetlist,mode);

end;
