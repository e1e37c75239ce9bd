var
  Value: string;
  Ok: boolean;
begin
  ShowMessage('Saved ' + IntToStr(3) + ' rows');
  Value := 'old';
  Ok := InputQuery('Input', 'Label', Value);
  writeln(Ok, ' ', Value);
  if MessageDlg('Really?', 3, 3, 0) = mrOk then writeln('confirmed');
  { the template form: an undeclared result compared with 0 }
  Value2 := '';
  Ok2 := InputQuery('Second', 'Name', Value2);
  if Ok2 <> 0 then writeln('second ', Value2);
end.
