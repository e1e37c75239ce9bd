
begin
     Result:=SendCommand('ZZAB;');
     if pos('NOT ACCEPTED',Result)=0 then
     begin
           //Insert Ok Code Nr 0
     end
     else
     begin
           //Insert NotOk Code Nr 0
     end;


end;
