-- A scripted player for fernhost --exec sessions: boots the application's entry scene, steps time in fixed
-- frames, and touches the screen where the game shows its widgets, found by their names as a player finds
-- them by sight. It reads what the game says only from its log, so the game needs nothing for being played
-- this way.
--   local Player = dofile(folder .. "/Player.lua")
--   local player = Player.new{ echo = true }
local Player = {}
Player.__index = Player

Player.FRAME = 1 / 30

-- options: echo (print the game's step lines as "    <line>"), frameLimit (frames any wait may take).
function Player.new(options)
    options = options or {}
    local self = setmetatable({ frames = 0, echo = options.echo, frameLimit = options.frameLimit or 3000, lines = {} }, Player)
    return self
end

function Player:say(text)
    print("    " .. text)
    io.stdout:flush()
end

-- One frame; every new log line is kept, and the game's own lines (and errors) are echoed when asked.
function Player:step(n)
    for _ = 1, n or 1 do
        fernhost.step(Player.FRAME)
        self.frames = self.frames + 1
        for _, e in ipairs(fernhost.logs()) do
            self.lines[#self.lines + 1] = e.text
            local said = e.text:match("=>(Fernwick: .*)$") or e.text:match("=>(GameMain: .*)$")
            if self.echo and said then self:say(said) end
            if self.echo and (e.level == "error" or e.level == "exception") then
                self:say("[" .. e.level .. "] " .. e.text:match("^[^\n]*"))
            end
        end
    end
end

-- Steps until a log line contains `text` (from the lines not yet consumed); the line, or an error after
-- the frame limit.
function Player:waitFor(text, limit)
    limit = limit or self.frameLimit
    local start = self.frames
    self.seen = self.seen or 0
    while true do
        for i = self.seen + 1, #self.lines do
            self.seen = i
            if self.lines[i]:find(text, 1, true) then return self.lines[i] end
        end
        if self.frames - start >= limit then
            error("the game never said \"" .. text .. "\" within " .. limit .. " frames; last: " ..
                  tostring(self.lines[#self.lines]), 2)
        end
        self:step()
    end
end

-- The first log line so far that contains `text`, or nil.
function Player:said(text)
    for _, line in ipairs(self.lines) do
        if line:find(text, 1, true) then return line end
    end
    return nil
end

-- The object at `path` ("Panel/Child/..."), the first part found by name anywhere, the rest below it.
function Player:find(path)
    local first, rest = path:match("^([^/]+)/?(.*)$")
    local object = SceneObject.Find(first)
    if object and rest ~= "" then
        local t = object.transform:Find(rest)
        object = t and t.sceneObject
    end
    return object
end

-- The screen point (pixels from the lower left, as pointers report them) at the centre of a UI object, given
-- by its path or itself.
function Player:screenPoint(path)
    local object = type(path) == "string" and self:find(path) or path
    if object == nil then error("no \"" .. tostring(path) .. "\" on the screen", 3) end
    local c = object:GetComponent("RectTransform"):GetWorldCorners()
    local centre = (c[1] + c[3]) * 0.5
    local p = Game.PanelManager.UICamera:WorldToScreenPoint(centre)
    return p.x, p.y
end

function Player:tapAt(x, y)
    fernhost.pointer("down", x, y)
    self:step()
    fernhost.pointer("up", x, y)
    self:step(2)
end

function Player:tap(path)
    local x, y = self:screenPoint(path)
    self:tapAt(x, y)
end

-- A drag through the points (screen pixels from the lower left), one move a frame.
function Player:drag(points)
    fernhost.pointer("down", points[1][1], points[1][2])
    self:step()
    for i = 2, #points do
        fernhost.pointer("move", points[i][1], points[i][2])
        self:step()
    end
    fernhost.pointer("up", points[#points][1], points[#points][2])
    self:step(2)
end

-- Boots the entry scene "Main" of the application and waits until the game's menu is shown.
-- Where a world point shows on the screen through `camera`, which may draw into a texture of another size
-- (the post-processing's scene texture at reduced resolution).
function Player.worldToScreen(camera, point)
    local p = camera:WorldToScreenPoint(point)
    return p.x * Screen.width / camera.pixelWidth, p.y * Screen.height / camera.pixelHeight
end

function Player:boot(width, height)
    fernhost.screen(width, height)
    fernhost.loadScene("Main")
    self:waitFor("panel MainMenu shown", 20000)
    self:step(5)
end

return Player
