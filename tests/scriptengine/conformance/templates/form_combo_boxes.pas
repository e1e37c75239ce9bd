function AddToComboBox(cb,Text);
begin
    i:=0;
    WriteToList(1,Text);
    LCount:=GetListCount(1);
    if LCount>0 then
      begin
      if i=0 then cb.text:=RowFromList(1,i)
           for i := 0 to LCount-1 do
           begin
                cb.add(RowFromList(1,i));
           end;
      end;
    ClearList(1);
end;
 
function CreateComboBox(aparent,aleft,atop,Text);
begin
    cb := TComboBox.Create(parent);
    cb.Parent := aparent;
    cb.Left := aleft;
    cb.Top := aTop;
    cb.Text := Text;
    result:=cb;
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
 
function CreateEdit(aparent,aleft,atop,aText);
begin
    le := TEdit.Create(parent);
    le.Parent := aparent;
    le.Left := aleft;
    le.Top := aTop;
    le.Text:=aText;
    result:=le;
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
Combo1Fill:='Combo1Row1'+#13#10+'Combo1Row2'+#13#10+'Combo1Row3'+#13#10+'Combo1Row4';
Combo2Fill:='Combo2Row1'+#13#10+'Combo2Row2'+#13#10+'Combo2Row3'+#13#10+'Combo2Row4';
Combo3Fill:='Combo3Row1'+#13#10+'Combo3Row2'+#13#10+'Combo3Row3'+#13#10+'Combo3Row4';
MRForm1 := CreateForm('Form1',GetMainwindowleft,GetMainwindowTop,300,400,bsToolWindow);
MRButton:=CreateBitBtn(MRForm1,50,300,bkOk);
MRButton:=CreateBitBtn(MRForm1,150,300,bkCancel);
MRLabel1:=createLabel(MRForm1,40,22,'MRLabel1');
MRCombo1:=CreateComboBox(MRForm1,40,40,'');
MRLabel2:=createLabel(MRForm1,40,62,'MRLabel2');
MRCombo2:=CreateComboBox(MRForm1,40,80,'');
MRLabel3:=Createlabel(MRForm1,40,102,'MRLabel3');
MRCombo3:=CreateComboBox(MRForm1,40,120,'');
AddToComboBox(MRCombo1,Combo1Fill)
AddToComboBox(MRCombo2,Combo2Fill)
AddToComboBox(MRCombo3,Combo3Fill)
if MRForm1.ShowModal = mrOk then
begin
       ShowMessage('ComboBox1.Text= '+MRCombo1.Text+#13#10'ComboBox2.Text= '+MRCombo2.Text+#13#10'ComboBox3.Text= '+MRCombo3.Text);
end;

end;
