local i, c = 0, 0
while i < 10000000 do
  i = i + 1
  if i % 3 == 0 then
    c = c + 1
  end
end
print(c)
