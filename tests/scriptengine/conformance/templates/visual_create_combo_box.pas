function CreateComboBox(aparent,aleft,atop,Text);
begin
    cb := TComboBox.Create(parent);
    cb.Parent := aparent;
    cb.Left := aleft;
    cb.Top := aTop;
    cb.Text := Text;
    result:=cb;
end;
 

begin
MRCb1 := CreateComboBox(aparent,aleft,atop,text);

end;
