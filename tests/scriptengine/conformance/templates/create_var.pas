
begin
X:=
'A'+chr(13)+chr(10)+
'B'
end;
