     begin
          //Handling of command: 'ABCD:X=1;'
          Command:='ABCD:X=1;'
          Result:=SendCommand(Command);
          if pos('NOT ACCEPTED',Result)=0 then
          begin
          //Insert code for handling command below
          end
          else
          begin
               PauseSequence;
          end;
     end;
