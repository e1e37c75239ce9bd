
begin
     //Command sending with result handling
     Command:='given:command'
     Result:=SendCommand(Command);
     if pos('NOT ACCEPTED',Result)=0 then
       begin
       //insert code for handling command below
       end
     else
         begin
              PauseSequence;
         end

end;
