function CreateLabel(aparent,aleft,atop,aCaption);
begin
    lb := TLabel.Create(parent);
    lb.Parent := aparent;
    lb.Left := aleft;
    lb.Top := aTop;
    lb.Caption:=acaption;
    result:=lb;
end;
 

begin
MRLabel1 := CreateLabel(aParent,aLeft,aTop,aCaption);

end;
