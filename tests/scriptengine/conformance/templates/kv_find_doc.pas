
begin
Book:='-'
keyword:='-'
faultcode:='-'
category:='-'
KVFindDoc(book,keyword,faultcode,category);

end;
