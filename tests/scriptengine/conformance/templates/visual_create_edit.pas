function CreateEdit(aparent,aleft,atop,aText);
begin
    le := TEdit.Create(parent);
    le.Parent := aparent;
    le.Left := aleft;
    le.Top := aTop;
    le.Text:=aText;
    result:=le;
end;
 

begin
MREdit1 := CreateEdit(aparent,aleft,atop,aText);

end;
