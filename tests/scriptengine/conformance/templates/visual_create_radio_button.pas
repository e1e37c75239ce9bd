function CreateRadioButton(aparent,aleft,atop,aText);
begin
    rb := TRadioButton.Create(parent);
    rb.Parent := aparent;
    rb.Left := aleft;
    rb.Top := aTop;
    rb.caption:=aText;
    result:=rb;
end;
 

begin
MRRb1 := CreateRadioButton(aparent,aleft,atop,aText);
end;
