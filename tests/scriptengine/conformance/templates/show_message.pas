
begin
ShowMessage(msgstring);

end;
