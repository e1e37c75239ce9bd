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
 

begin
MRLb1 := CreateListBox(aparent,aleft,atop,awidth,aheigth);

end;
