local inside = 0
for y = 0, 299 do
  for x = 0, 299 do
    local cr = x * 3.0 / 300 - 2.0
    local ci = y * 2.0 / 300 - 1.0
    local zr, zi = 0.0, 0.0
    local escaped = false
    local k = 0
    while k < 100 and not escaped do
      local t = zr * zr - zi * zi + cr
      zi = 2.0 * zr * zi + ci
      zr = t
      if zr * zr + zi * zi > 4.0 then
        escaped = true
      end
      k = k + 1
    end
    if not escaped then
      inside = inside + 1
    end
  end
end
print(inside)
