
begin
FRows1 := FetchAllRowsNotContain(Result,'','','','','');

end;
