uses SysUtils;
var
  n, d: integer;
begin
  { a conversion error is caught and the script goes on }
  try
    n := StrToInt('abc');
    writeln('never');
  except
    n := -1;
    writeln('caught conversion');
  end;
  writeln(n);
  d := 0;
  try
    n := 7 div d;
  except
    writeln('caught division');
  end;
  { nothing raised: the except part is skipped }
  try
    n := 7 div 7;
  except
    writeln('never');
  end;
  writeln(n);
  try
    n := StrToInt(' 42');
    writeln('spaces before digits are accepted: ', n);
  except
    writeln('rejected');
  end;
end.
