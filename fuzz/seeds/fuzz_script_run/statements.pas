program t;
var i, s: integer; d: double; st: string; b: boolean;
function fib(n: integer): integer;
begin
  if n < 2 then Result := n else Result := fib(n-1) + fib(n-2);
end;
procedure Show(const x: string; var y: integer);
begin
  writeln('show ', x); y := y + 1;
end;
begin
  s := 0;
  for i := 1 to 10 do s := s + i;
  writeln(s);
  writeln(fib(20));
  d := 7 / 2; writeln(d); writeln(d:0:2);
  st := 'abc' + #13#10'x'; writeln(length(st), ' ', st[1]);
  b := (1 < 2) and (3 > 4); writeln(b, ' ', not b);
  Show('hi', s); writeln(s);
  x := 5; writeln(x * 2);
  case s of 1..10: writeln('low'); 56: writeln('fifty-six') else writeln('other') end;
  try
    i := StrToInt('abc');
  except
    on E: Exception do writeln('caught: ', E.Message);
  end;
  writeln(Format('%s=%d', ['N', 42]));
  repeat s := s - 10 until s < 0; writeln(s);
  while true do begin inc(s); if s > 3 then break; end; writeln(s);
  writeln(pos('lo', 'hello'), copy('hello', 2, 3), UpperCase('abc'));
  i := 10 div 0;
end.
