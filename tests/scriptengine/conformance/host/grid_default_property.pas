var
  c, r: integer;
begin
  writeln(Grid.ColCount, ' ', Grid.RowCount);
  for r := 0 to Grid.RowCount - 1 do
    for c := 0 to Grid.ColCount - 1 do
      Grid.Cells[c, r] := Chr(Ord('a') + c) + IntToStr(r);
  { Cells is the default property: Grid[c, r] is Grid.Cells[c, r] }
  writeln(Grid[0, 0], ' ', Grid[2, 1], ' ', Grid.Cells[1, 1]);
  Grid[2, 1] := Grid[2, 1] + '!';
  writeln(Grid.Cells[2, 1]);
  writeln(HostGridText);
  Grid[3, 0] := 'outside';
  writeln('never');
end.
