
begin
Row:=RowFromList(lstnum,rownum);

end;
