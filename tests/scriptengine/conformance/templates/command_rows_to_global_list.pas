
begin
      //Command sending with result handling
      Command:='ALLIP;'
      Result:=SendCommand(Command);
      if pos('NOT ACCEPTED',Result)=0 then
      begin
      //insert code for handling command below
      WriteToList(5,FetchAllRowsContain(Result,'RUN','','','',''));
      end
      else
      begin
           PauseSequence;
      end;
//Main Program

end;
