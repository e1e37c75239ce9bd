
begin
SimulateOn;

end;
