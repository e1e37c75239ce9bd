program AssignAndBlocks;
var
  a, b: integer;
  s: string;
begin
  a := 1;
  b := a + 1;
  begin
    a := b * 10;
    begin
      s := 'nested';
    end;
  end;
  writeln(a, ' ', b, ' ', s);
  ;;
  a := a - 5;
  writeln(a);
end.
