{ Script-only: a name that is only read is a variable too; until something
  is assigned it holds the empty value, which reads as empty text and as 0.
  The templates pass such placeholders (filename, msgstring) to functions. }
begin
  writeln('[', nothing, ']');
  writeln(length(nothing), ' ', nothing + 5, ' ', 'a' + nothing + 'b');
  if nothing = '' then writeln('empty');
  nothing := 1;
  writeln(nothing);
end.
