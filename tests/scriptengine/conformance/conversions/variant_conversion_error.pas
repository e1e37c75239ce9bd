{ Script-only: a text that holds no number where a number is needed ends
  the script with a conversion error, the same one try/except can catch. }
begin
  a := 'abc';
  try
    b := a + 1;
    writeln('never');
  except
    writeln('caught');
  end;
  b := a * 2;
  writeln('never');
end.
