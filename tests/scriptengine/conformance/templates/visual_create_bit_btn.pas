function CreateBitBtn(aparent,aleft,atop,akind);
begin
    bt := TBitBtn.Create(parent);
    bt.Parent := aparent;
    bt.Left := aleft;
    bt.Top := aTop;
    bt.Kind := akind;
    result:=bt;
end;
 

begin
MRBBut1 := CreateBitBtn(aparent,aleft,atop,akind);

end;
