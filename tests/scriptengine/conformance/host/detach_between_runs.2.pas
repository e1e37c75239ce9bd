procedure SecondClick(Sender);
begin
  writeln('second script handler');
end;

begin
  { the handler of the previous script is gone }
  HostClick(MainButton);
  writeln('no handler fired');
  MainButton.OnClick := @SecondClick;
  HostClick(MainButton);
end.
