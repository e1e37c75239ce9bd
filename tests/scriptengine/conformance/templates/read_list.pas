
begin
List1 := ReadList(lstnum);

end;
