uses SysUtils;
var
  i: integer;
  big: int64;
  u: cardinal;
  r: real;
  d: double;
  e: extended;
  b: boolean;
  c: char;
  s: string;
  v: variant;
begin
  i := -5;
  big := 1 shl 40;
  u := 4000000000;
  r := 2.5;
  d := 0.75;
  e := 1.25;
  b := i < 0;
  c := 'z';
  s := 'text';
  writeln(i, ' ', big, ' ', u, ' ', b, ' ', c, ' ', s);
  writeln(FloatToStr(r + d + e));
  { a variant takes whatever is assigned to it }
  v := 42;
  writeln(v + 1);
  v := 'words';
  writeln(v + '!');
end.
