var
  s: string;
begin
  writeln('it''s');
  writeln('''');
  writeln('');
  writeln(#65#66#67);
  writeln('a'#66'c'#68);
  s := #13#10;
  writeln(length(s), ' ', ord(s[1]), ' ', ord(s[2]));
  writeln('x' + #9 + 'y' = 'x'#9'y');
  writeln('tab'#9'|');
  writeln('{ not a comment }', ' // nor this', ' (* nor this *)');
end.
