function CreateEdit(aparent,aleft,atop,aText);
begin
    le := TEdit.Create(parent);
    le.Parent := aparent;
    le.Left := aleft;
    le.Top := aTop;
    le.Text:=aText;
    result:=le;
end;
 
function CreateLabel(aparent,aleft,atop,aCaption);
begin
    lb := TLabel.Create(parent);
    lb.Parent := aparent;
    lb.Left := aleft;
    lb.Top := aTop;
    lb.Caption:=acaption;
    result:=lb;
end;
 
function CreateBitBtn(aparent,aleft,atop,akind);
begin
    bt := TBitBtn.Create(parent);
    bt.Parent := aparent;
    bt.Left := aleft;
    bt.Top := aTop;
    bt.Kind := akind;
    result:=bt;
end;
 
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
 
//Main Program

begin
MRForm1 := CreateForm('Form1',GetMainwindowleft,GetMainwindowTop,300,400,bsToolWindow);
MRButton:=createBitBtn(MRForm1,50,300,bkOk);
MRButton:=createBitBtn(MRForm1,150,300,bkCancel);
MRLabel1:=createLabel(MRForm1,40,22,'MRLabel1');
MREdit1:=createEdit(MRForm1,40,40,'');
MRLabel2:=createLabel(MRForm1,40,62,'MRLabel2');
MREdit2:=createEdit(MRForm1,40,80,'');
MRLabel3:=createlabel(MRForm1,40,102,'MRLabel3');
MREdit3:=createEdit(MRForm1,40,120,'');
if MRForm1.ShowModal = mrOk then
begin
end;

end;
