-- A proxy table stands in for the host object: every read and write of Width
-- goes through a getter and a setter function, as a host property does.
local store = { Width = 0 }
local getters = { Width = function() return store.Width end }
local setters = { Width = function(v) store.Width = v end }
local Obj = setmetatable({}, {
  __index = function(_, key) return getters[key]() end,
  __newindex = function(_, key, value) setters[key](value) end,
})
for _ = 1, 5000000 do
  Obj.Width = Obj.Width + 1
end
print(Obj.Width)
