uses SysUtils;
begin
  writeln(IntToStr(1, 2));
end.
