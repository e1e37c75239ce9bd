-- The host side is a Lua function that fires the handler stored in the
-- ticker's table, with the ticker as sender and the running count.
local total = 0
local Ticker = {}
local function HostFire(sender, count)
  for n = 1, count do
    sender.OnTick(sender, n)
  end
end
Ticker.OnTick = function(_, n)
  total = total + n
end
HostFire(Ticker, 1000000)
print(total)
