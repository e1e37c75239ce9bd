
begin
ListCount1 := GetListCount(lstnumber:Integer);

end;
