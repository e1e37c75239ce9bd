var
  clicks: integer;

procedure ButtonClick(Sender);
begin
  clicks := clicks + 1;
  writeln('clicked ', Sender.Caption, ' ', clicks);
end;

procedure OtherClick(Sender);
begin
  writeln('other handler on ', Sender.Caption);
end;

procedure GridSelect(Sender, ACol, ARow);
begin
  writeln('selected ', ACol, ',', ARow, ' = ', Sender[ACol, ARow]);
end;

begin
  clicks := 0;
  { without a handler the host's click does nothing }
  HostClick(MainButton);
  MainButton.OnClick := @ButtonClick;
  HostClick(MainButton);
  HostClick(MainButton);
  { a second assignment replaces the first handler }
  MainButton.OnClick := @OtherClick;
  HostClick(MainButton);
  writeln(clicks);
  Grid[1, 0] := 'b1';
  Grid.OnSelect := @GridSelect;
  HostSelect(Grid, 1, 0);
end.
