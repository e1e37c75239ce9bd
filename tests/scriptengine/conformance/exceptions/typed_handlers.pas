uses SysUtils;
var
  z, n: integer;
  x: double;
  s: string;
  cells: array[1..2] of integer;

procedure Inner;
begin
  try
    z := 0;
    z := 1 div z;
  except
    on E: EConvertError do writeln('inner: convert');
  end;
  writeln('never after inner');
end;

begin
  z := 0;
  { the first handler whose class matches runs, not the first one }
  try
    z := 1 div z;
  except
    on E: EConvertError do writeln('convert');
    on E: Exception do writeln('other: ', E.Message);
  end;
  { a handler matches subclasses of its class }
  try
    n := StrToInt('1x');
  except
    on E: EDivByZero do writeln('division');
    on E: EConvertError do writeln('convert: ', E.ClassName);
  end;
  try
    z := 0;
    z := 7 mod z;
  except
    on E: EIntError do writeln('integer error: ', E.ClassName);
  end;
  try
    x := 0;
    x := 1 / x;
  except
    on E: EZeroDivide do writeln('float error: ', E.ClassName);
  end;
  try
    n := 3;
    cells[n] := 1;
  except
    on E: ERangeError do writeln('range: ', E.Message);
  end;
  { the else part runs when no handler matches }
  try
    n := StrToInt('?');
  except
    on E: EDivByZero do writeln('division');
  else
    writeln('else part');
  end;
  { a handler without a name; a class raised by the script }
  try
    raise EConvertError.Create('made here');
  except
    on EDivByZero do writeln('division');
    on EConvertError do writeln('raised convert');
  end;
  { no handler matches: the exception goes on to the enclosing try }
  try
    Inner;
  except
    on E: EDivByZero do writeln('outer: ', E.ClassName);
  end;
  { re-raised from a handler keeps its class }
  try
    try
      s := 'x';
      n := StrToInt(s);
    except
      on E: Exception do
      begin
        writeln('first: ', E.ClassName);
        raise;
      end;
    end;
  except
    on E: EConvertError do writeln('second: ', E.ClassName);
  end;
  { the last one is not caught }
  try
    z := 0;
    z := 1 div z;
  except
    on E: EConvertError do writeln('never');
  end;
  writeln('never');
end.
