begin
  Var := 1;
end.
