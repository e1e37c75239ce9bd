var
  f, b, e: variant;
  i: integer;
begin
  f := TForm.CreateNew(Self);
  f.Caption := 'Settings';
  f.Left := 10;
  f.Width := f.Left * 30;
  writeln(f.Caption, ' ', f.Left, ' ', f.Width);
  { Create is inherited from TComponent, Left and Parent from TControl }
  b := TButton.Create(f);
  b.Parent := f;
  b.Caption := 'OK';
  b.Left := 50;
  e := TEdit.Create(f);
  e.Parent := f;
  e.Text := 'typed';
  writeln(f.ControlCount);
  for i := 0 to f.ControlCount - 1 do
    writeln(i, ' ', f.Controls(i).Left);
  writeln(b.Parent.Caption, ' ', e.Text);
  { the host's main form is the default instance: its methods need no prefix }
  writeln(MainForm.Caption, ' ', ControlCount, ' ', Controls(0).Caption);
  writeln(f.ShowModal = mrOk, ' ', f.Visible);
  f.Show;
  writeln(f.Visible);
  f.Close;
  writeln(f.Visible);
end.
