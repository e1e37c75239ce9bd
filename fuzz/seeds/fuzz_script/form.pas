function CreateForm(aCaption,aleft,atop,awidth,aheigth,bstyle);
begin
 fm := TForm.CreateNew(Self);
    fm.Caption := aCaption;
    result:=fm;
end;
//Main Program
begin
MRForm1 := CreateForm('Form1',10,20,300,400,0);
if MRForm1.ShowModal = 1 then
begin
  s := 'a' + #13#10'b'; x := s[1]; case x of 'a': inc(y) else dec(y) end
  try z := StrToInt('x') except on E: Exception do writeln(E.Message) end
end;
end;
