function CreateCheckBox(aparent,aleft,atop,aText);
begin
    cb := TCheckbox.Create(parent);
    cb.Parent := aparent;
    cb.Left := aleft;
    cb.Top := aTop;
    cb.caption:=aText;
    result:=cb;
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
MRRb1 := CreateCheckBox(MRForm1,40,30,'CheckBox1');
MRRb2 := CreateCheckBox(MRForm1,40,50,'CheckBox2');
MRRb3 := CreateCheckBox(MRForm1,40,70,'CheckBox3');
MRRb4 := CreateCheckBox(MRForm1,40,90,'CheckBox4');
MRRb5 := CreateCheckBox(MRForm1,40,110,'CheckBox5');
MRRb6 := CreateCheckBox(MRForm1,40,130,'CheckBox6');
MRRb7 := CreateCheckBox(MRForm1,40,150,'CheckBox7');
MRRb8 := CreateCheckBox(MRForm1,40,170,'CheckBox8');
if MRForm1.ShowModal = mrOk then
begin
       if  MRRb1.Checked then ShowMessage('CheckBox1 Selected');
       if  MRRb2.Checked then ShowMessage('CheckBox2 Selected');
       if  MRRb3.Checked then ShowMessage('CheckBox3 Selected');
       if  MRRb4.Checked then ShowMessage('CheckBox4 Selected');
       if  MRRb5.Checked then ShowMessage('CheckBox5 Selected');
       if  MRRb6.Checked then ShowMessage('CheckBox6 Selected');
       if  MRRb7.Checked then ShowMessage('CheckBox7 Selected');
       if  MRRb8.Checked then ShowMessage('CheckBox8 Selected');
end;

end;
