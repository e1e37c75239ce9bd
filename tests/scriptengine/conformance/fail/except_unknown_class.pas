uses SysUtils;
var
  n: integer;
begin
  try
    n := StrToInt('x');
  except
    on E: EConvertErr do writeln('convert');
  end;
end.
