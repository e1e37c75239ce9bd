
begin
     //Handling of command: 'ALLIP;'
     Command:='ALLIP;'
     Result:=SendCommand(Command);
     if pos('NOT ACCEPTED',Result)=0 then
       begin
       //Insert code for handling command below
       end
     else
         begin
              PauseSequence;
         end
 

end;
