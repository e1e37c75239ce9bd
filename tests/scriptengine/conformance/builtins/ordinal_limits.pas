var
  s: string;
  big: int64;
begin
  writeln(MaxInt);
  writeln(High(integer), ' ', Low(integer));
  writeln(High(longint), ' ', Low(longint));
  writeln(High(byte), ' ', High(word), ' ', Low(shortint), ' ', High(smallint));
  writeln(High(int64));
  writeln(Low(int64));
  writeln(High(cardinal));
  s := 'abcdef';
  writeln(copy(s, 2, MaxInt));
  big := MaxInt;
  big := big + 1;
  writeln(big);
  writeln(MaxInt = High(integer));
end.
