var
  s: string;
  n: integer;
begin
  { case on a character, a range inside the else branch, and a negative label }
  s := 'x';
  case s[1] of
    'a', 'e', 'i', 'o', 'u': writeln('vowel');
  else
    writeln('consonant');
  end;
  n := -3;
  case n of
    -5..-1: writeln('negative');
    0: writeln('zero');
  else
    writeln('positive');
  end;
  case n * 2 of
    -6: writeln('minus six');
  end;
end.
