
begin
SaveToFile(Data,Filename:String,Mode:Integer);

end;
