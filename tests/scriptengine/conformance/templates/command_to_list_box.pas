function CreateListBox(aparent,aleft,atop,awidth,aheigth);
begin
    lb := TListBox.Create(parent);
    lb.Parent := aparent;
    lb.Left := aleft;
    lb.Top := aTop;
    lb.Width := awidth;
    lb.Height := aheigth;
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
MRLb1:=createListBox(MRForm1,40,40,200,200);
      //Command sending with result handling
      Command:='ALLIP;'
      Result:=SendCommand(Command);
      if pos('NOT ACCEPTED',Result)=0 then
      begin
      //insert code for handling command below
      MRLb1.AddStrings(Result);
      end
      else
      begin
           PauseSequence;
      end;
if MRForm1.ShowModal = mrOk then
begin
end;

end;
