-- The level table, from the remote data configuration: the item "levels" holds the level count and tiers of
-- levels that share a map, a unit count and a reward. The server's copy replaces the packed one when it
-- arrives; the level list reads the table each time it opens.
local Levels = {}

Levels.CONFIG_ID = "levels"

local function attributes(tag)
    local out = {}
    for k, v in tag:gmatch('([%w_]+)="([^"]*)"') do out[k] = v end
    return out
end

function Levels.Read()
    local xml = Game.DataConfigManager.Instance:GetConfigData(Levels.CONFIG_ID)
    local tiers, count = {}, 0
    local head = xml:match("<levels[^>]*>")
    if head then count = tonumber(attributes(head).count) or 0 end
    for tag in xml:gmatch("<tier[^>]*/>") do
        local a = attributes(tag)
        tiers[#tiers + 1] = {
            from = tonumber(a.from) or 1, to = tonumber(a.to) or 0, title = a.title or "", map = a.map or "map1",
            units = tonumber(a.units) or 4, reward = tonumber(a.reward) or 10,
        }
    end
    Levels.tiers, Levels.count = tiers, count
    return count
end

-- The description of level n (1-based), or nil beyond the table.
function Levels.Get(n)
    if not Levels.tiers then Levels.Read() end
    if n < 1 or n > Levels.count then return nil end
    for _, tier in ipairs(Levels.tiers) do
        if n >= tier.from and n <= tier.to then
            return { number = n, title = tier.title, map = tier.map, units = tier.units, reward = tier.reward }
        end
    end
    return nil
end

return Levels
