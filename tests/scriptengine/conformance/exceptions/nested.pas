uses SysUtils;
var
  i, n, errors: integer;

function Parse(const s: string): integer;
begin
  Result := StrToInt(s);
end;

begin
  errors := 0;
  for i := 1 to 4 do
  begin
    try
      try
        if i = 2 then n := Parse('two') else n := Parse(IntToStr(i));
        if i = 4 then n := n div (i - 4);
        writeln('ok ', n);
      finally
        writeln('cleanup ', i);
      end;
    except
      errors := errors + 1;
      writeln('error at ', i);
    end;
  end;
  writeln(errors, ' errors');
  { an error inside an except part goes to the enclosing handler }
  try
    try
      n := Parse('x');
    except
      n := Parse('y');
    end;
  except
    writeln('outer handler');
  end;
end.
