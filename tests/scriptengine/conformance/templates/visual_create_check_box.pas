function CreateCheckBox(aparent,aleft,atop,aText);
begin
    cb := TCheckbox.Create(parent);
    cb.Parent := aparent;
    cb.Left := aleft;
    cb.Top := aTop;
    cb.caption:=aText;
    result:=cb;
end;
 

begin
MRCheck1 := CreateCheckBox(aparent,aleft,atop,aText);

end;
