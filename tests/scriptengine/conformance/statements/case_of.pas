var
  i: integer;
  c: char;
begin
  for i := 0 to 9 do
    case i of
      0: writeln(i, ' zero');
      1, 2: writeln(i, ' one or two');
      3..5: writeln(i, ' three to five');
      6: begin
           write(i);
           writeln(' six');
         end;
    else
      writeln(i, ' other');
    end;
  c := 'q';
  case c of
    'a'..'m': writeln('first half');
    'n'..'z': writeln('second half');
  end;
  { no branch and no else: nothing happens }
  case 42 of
    1: writeln('no');
  end;
  writeln('end');
end.
