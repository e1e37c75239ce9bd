
begin
      ReasonToStop := 0;
      i := 0;
      while i < ReasonToStop do 
            //insert code here
            //inc(i);
            //dec(i);
        end := 0;

end;
