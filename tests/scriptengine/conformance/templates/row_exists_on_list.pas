
begin
RowExistsOnList(LstNum:Integer;Row:String);

end;
