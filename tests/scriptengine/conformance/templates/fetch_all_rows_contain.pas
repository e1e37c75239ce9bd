
begin
FRows1 := FetchAllRowsContain(Result,'','','','','');

end;
