uses SysUtils;
var
  line: string;
  x: double;
begin
  writeln(StrToFloat('2.5 ') * 2:0:2);
  writeln(StrToFloat(' 2.5') * 2:0:2);
  writeln(StrToFloat('  -1.25   ') * 4:0:2);
  { a value cut out of a fixed-width column }
  line := 'LOAD   12.75  PCT';
  x := StrToFloat(Copy(line, 5, 8));
  writeln(x:0:2);
  try
    x := StrToFloat('2.5 x');
    writeln('never');
  except
    writeln('rejected: 2.5 x');
  end;
  try
    x := StrToFloat('   ');
    writeln('never');
  except
    writeln('rejected: blanks');
  end;
end.
