
begin
      start := 0;
      stop  := 0;
      for i := start to stop do
      begin
          //insert code here
          //if xxx = yyy then break;
      end;

end;
