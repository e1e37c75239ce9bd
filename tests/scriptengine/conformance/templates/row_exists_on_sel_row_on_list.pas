
begin
RowExistsOnSelRowOnList(LstNum,RowNum,WholeWord:Integer;Row:String);

end;
