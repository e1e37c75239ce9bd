var
  n: integer;

function Square(x: integer): integer;
begin
  Result := x * x;
end;

{ the function name works as the result variable too }
function Cube(x: integer): integer;
begin
  Cube := x * x * x;
end;

function Sign(x: integer): integer;
begin
  Result := 0;
  if x > 0 then
  begin
    Result := 1;
    exit;
  end;
  if x < 0 then Result := -1;
end;

{ Result can be read back after it is set }
function SumTo(n: integer): integer;
var
  i: integer;
begin
  Result := 0;
  for i := 1 to n do Result := Result + i;
end;

function Greeting: string;
begin
  Result := 'hi';
end;

begin
  writeln(Square(7), ' ', Cube(3), ' ', Square(Cube(2)));
  writeln(Sign(-4), ' ', Sign(0), ' ', Sign(9));
  writeln(SumTo(100));
  writeln(Greeting, ' ', Greeting());
  n := Square(3) + Cube(2);
  writeln(n);
end.
