function CreateForm(aCaption,aleft,atop,awidth,aheigth,bstyle);
begin
 fm := TForm.CreateNew(Self);
    fm.Caption := aCaption;
    fm.Left := aleft;
    fm.Top := atop;
    fm.Width := awidth;
    fm.Height := aheigth;
    fm.BorderStyle := bsToolWindow;
    result:=fm;
end;
 

begin
MRForm1 := CreateForm(aCaption,aleft,atop,awidth,aheigth,bstyle);

end;
