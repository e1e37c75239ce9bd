
begin
Columnize(LstNum:Integer);

end;
