local n, s = 0, ""
for i = 1, 1000000 do
  s = "item" .. tostring(i) .. ";"
  n = n + #s
end
print(s .. " " .. n)
