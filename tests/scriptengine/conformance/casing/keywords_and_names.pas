PROGRAM Casing;
USES SysUtils;
VAR
  Counter: Integer;
  Text: STRING;

FUNCTION AddOne(N: INTEGER): integer;
BEGIN
  RESULT := n + 1;
END;

Procedure SHOUT(CONST s: String);
Begin
  WriteLn(UPPERCASE(S));
End;

Begin
  COUNTER := 1;
  counter := Counter + 1;
  cOuNtEr := addone(COUNTER);
  WRITELN(counter);
  text := 'mixed';
  Shout(TEXT);
  IF Counter = 3 THEN writeln('three') ELSE WriteLn('other');
  FOR Counter := 1 TO 2 DO Write(COUNTER);
  WriteLN;
  writeln(INTTOSTR(42) + inttostr(1), ' ', TRUE, ' ', False, ' ', 12 DIV 5, ' ', 12 MOD 5);
END.
