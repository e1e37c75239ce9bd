procedure FirstClick(Sender);
begin
  writeln('first script handler');
end;

begin
  MainButton.OnClick := @FirstClick;
  HostClick(MainButton);
end.
