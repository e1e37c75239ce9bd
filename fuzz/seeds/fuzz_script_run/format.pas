uses SysUtils;
begin
  writeln(Format('%s=%d', ['N', 42]));
  writeln(Format('%d items, %s', [3, 'done']));
  writeln(Format('%f', [1.5]), ' ', Format('%.3f', [2.0 / 3]), ' ', Format('%.0f', [2.5]), ' ', Format('%.1f', [-0.25]));
  writeln(Format('[%5d] [%-5d] [%5s] [%-5s]', [42, 42, 'ab', 'ab']));
  writeln(Format('%d%%', [50]));
  writeln(Format('no arguments', []));
  writeln(Format('%s', ['']), '|');
  writeln(Format('%.2f', [1234.5678]));
end.
