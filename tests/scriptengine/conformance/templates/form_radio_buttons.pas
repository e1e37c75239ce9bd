function CreateRadioButton(aparent,aleft,atop,aText);
begin
    rb := TRadioButton.Create(parent);
    rb.Parent := aparent;
    rb.Left := aleft;
    rb.Top := aTop;
    rb.caption:=aText;
    result:=rb;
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
MRRb1 := CreateRadioButton(MRForm1,40,30,'RadioButton1');
MRRb2 := CreateRadioButton(MRForm1,40,50,'RadioButton2');
MRRb3 := CreateRadioButton(MRForm1,40,70,'RadioButton3');
MRRb4 := CreateRadioButton(MRForm1,40,90,'RadioButton4');
MRRb5 := CreateRadioButton(MRForm1,40,110,'RadioButton5');
MRRb6 := CreateRadioButton(MRForm1,40,130,'RadioButton6');
MRRb7 := CreateRadioButton(MRForm1,40,150,'RadioButton7');
MRRb8 := CreateRadioButton(MRForm1,40,170,'RadioButton8');
if MRForm1.ShowModal = mrOk then
begin
       if  MRRb1.Checked then ShowMessage('RadioButton1 Selected');
       if  MRRb2.Checked then ShowMessage('RadioButton2 Selected');
       if  MRRb3.Checked then ShowMessage('RadioButton3 Selected');
       if  MRRb4.Checked then ShowMessage('RadioButton4 Selected');
       if  MRRb5.Checked then ShowMessage('RadioButton5 Selected');
       if  MRRb6.Checked then ShowMessage('RadioButton6 Selected');
       if  MRRb7.Checked then ShowMessage('RadioButton7 Selected');
       if  MRRb8.Checked then ShowMessage('RadioButton8 Selected');
end;

end;
