-- The player's progress: stars per level, coins and gems. Kept as one AMF3-encoded record in the prefs store
-- (hex text, since the store holds text), written at once whenever it changes.
local Log = require "Fernwick.Log"

local Profile = {}

Profile.KEY = "fernwick.profile"
Profile.VERSION = 1

local function toHex(bytes)
    return (bytes:gsub(".", function(c) return string.format("%02x", c:byte()) end))
end

local function fromHex(text)
    if #text % 2 ~= 0 or text:find("[^0-9a-f]") then return nil end
    return (text:gsub("..", function(h) return string.char(tonumber(h, 16)) end))
end

local function fresh()
    return { version = Profile.VERSION, coins = 0, gems = 0, stars = {} }
end

-- Reads the stored record; a missing or damaged one starts a new profile (and says so).
function Profile.Load()
    local stored = Prefs.GetString(Profile.KEY, "")
    local data
    if stored ~= "" then
        local bytes = fromHex(stored)
        local ok, decoded = false, nil
        if bytes then ok, decoded = pcall(Amf3.amf3_decode.Decode, bytes) end
        if ok and type(decoded) == "table" and decoded.version == Profile.VERSION then
            data = decoded
        else
            Log.Warning("the stored profile cannot be read; starting a new one")
        end
    end
    Profile.data = data or fresh()
    Profile.data.stars = Profile.data.stars or {}
    Log.Step("profile: %d stars, %d coins, %d gems", Profile.TotalStars(), Profile.data.coins, Profile.data.gems)
    return Profile.data
end

function Profile.Save()
    local bytes = Amf3.amf3_encode.Encode(Profile.data)
    Prefs.SetString(Profile.KEY, toHex(bytes))
    Prefs.Save()
    Log.Step("profile saved (%d AMF3 bytes)", #bytes)
end

-- Stars are kept by level number as text keys, so the record stays an AMF3 object however sparse it is.
function Profile.Stars(level)
    return Profile.data.stars[tostring(level)] or 0
end

function Profile.TotalStars()
    local total = 0
    -- Decoded AMF3 objects also carry their class name ("_class").
    for _, n in pairs(Profile.data.stars) do
        if type(n) == "number" then total = total + n end
    end
    return total
end

-- Records a finished level: the best stars stay, the coins are added.
function Profile.FinishLevel(level, stars, coins)
    local key = tostring(level)
    if stars > (Profile.data.stars[key] or 0) then Profile.data.stars[key] = stars end
    Profile.data.coins = Profile.data.coins + coins
    Profile.Save()
end

function Profile.AddCoins(coins)
    Profile.data.coins = Profile.data.coins + coins
    Profile.Save()
end

function Profile.AddGems(gems)
    Profile.data.gems = Profile.data.gems + gems
    Profile.Save()
end

return Profile
