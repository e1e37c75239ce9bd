
begin
      ReasonToStop := 0;
     i:=0;
      repeat
          //insert code here
          //inc(i);
          //dec(i);
      until (ReasonToStop = 0);

end;
