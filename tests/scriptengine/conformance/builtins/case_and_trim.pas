uses SysUtils;
var
  s: string;
begin
  writeln(UpperCase('Mixed Case 123'), ' ', LowerCase('Mixed Case 123'));
  s := '   padded text  ';
  writeln('[', Trim(s), ']');
  writeln('[', Trim(''), '] [', Trim('    '), '] [', Trim(#9'tab'#9), ']');
  writeln(length(s), ' ', length(Trim(s)));
end.
