function Fib(n: integer): integer;
begin
  if n < 2 then
    Result := n
  else
    Result := Fib(n - 1) + Fib(n - 2);
end;

function Fact(n: int64): int64;
begin
  if n <= 1 then Result := 1 else Result := n * Fact(n - 1);
end;

function IsEven(n: integer): boolean;
begin
  if n = 0 then Result := true
  else if n = 1 then Result := false
  else Result := IsEven(n - 2);
end;

procedure Countdown(n: integer);
begin
  if n = 0 then
  begin
    writeln('go');
    exit;
  end;
  write(n, ' ');
  Countdown(n - 1);
  { locals and parameters of each level stay apart }
  write(n, ' ');
end;

begin
  writeln(Fib(20));
  writeln(Fact(20));
  writeln(IsEven(10001), ' ', IsEven(5000));
  Countdown(3);
  writeln;
end.
