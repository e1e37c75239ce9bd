
begin
    Value :='';
     ACaption:='Input';
     APrompt:='Label';
     Ok:=InputQuery(ACaption,APrompt,Value);
       if OK <> 0 then
       begin
       //insert code
       end

end;
