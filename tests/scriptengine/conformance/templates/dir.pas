
begin
Dir(lstnumber:Integer,directory:String);

end;
