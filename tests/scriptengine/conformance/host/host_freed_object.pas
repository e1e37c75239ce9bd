var
  f: variant;
begin
  f := TForm.CreateNew(Self);
  f.Caption := 'temporary';
  HostFree(f);
  writeln('freed by the host');
  f.Show;
end.
