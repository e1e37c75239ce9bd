function CreateMemo(aparent,aleft,atop,awidth,aheight);
begin
    lb := TMemo.Create(parent);
    lb.Parent := aparent;
    lb.Left := aleft;
    lb.Top := aTop;
    lb.Width := awidth;
    lb.Height := aheight;
    result:=lb;
end;

begin
MRMemo1 := CreateMemo(aparent,aleft,atop,awidth,aheight);

end;
