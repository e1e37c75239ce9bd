-- math.abs stands in for the host function: a C function called from the script.
local HostAbs = math.abs
local s = 0
for i = 1, 5000000 do
  s = s + HostAbs(i - 2500000)
end
print(s)
