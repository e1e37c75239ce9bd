uses SysUtils;
var
  n: integer;

procedure Check(const s: string);
begin
  n := StrToInt(s);
end;

begin
  { a handler may change the message before passing the exception on }
  try
    try
      Check('x');
    except
      on E: EConvertError do
      begin
        E.Message := 'column 3: ' + E.ClassName;
        raise;
      end;
    end;
  except
    on E: Exception do writeln(E.Message);
  end;
  { a handler catches the classes below its own; scripts raise any class }
  try
    raise ERangeError.Create('own range');
  except
    on E: EExternal do writeln(E.ClassName, ' is external: ', E.Message);
  end;
end.
