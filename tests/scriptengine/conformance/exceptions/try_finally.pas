uses SysUtils;
var
  n: integer;

procedure Step(fail: boolean);
begin
  try
    writeln('step body');
    if fail then n := StrToInt('x');
    writeln('step end');
  finally
    writeln('step finally');
  end;
end;

function Early: integer;
begin
  Result := 1;
  try
    exit;
  finally
    writeln('finally on exit');
  end;
  Result := 2;
end;

begin
  Step(false);
  try
    Step(true);
  except
    writeln('caught after finally');
  end;
  writeln(Early);
  n := 0;
  while true do
  begin
    try
      n := n + 1;
      if n = 3 then break;
    finally
      write('f', n, ' ');
    end;
  end;
  writeln;
end.
