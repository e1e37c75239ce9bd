var
  f, b: variant;
begin
  f := TForm.CreateNew(Self);
  b := TButton.Create(f);
  b.Caption := 'kept';
  writeln(b.Caption);
  { freeing the owner frees what it owns }
  f.Free;
  try
    writeln(f.Caption);
  except
    writeln('form is gone');
  end;
  b.Caption := 'again';
  writeln('never');
end.
