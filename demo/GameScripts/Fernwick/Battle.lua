-- A battle: the level's map from the downloaded map pack, its tiles restored on the colour grid and the
-- walkable grid scanned; the player draws a route from the army with a finger and the units walk it, around
-- walls and each other, each with a ring that follows it. Crates on the way break open for coins, mines go
-- off, and a circle drawn once the army marches raises a shield that keeps the mines from costing stars.
-- The level is won when every unit has reached the route's end.
local BattleScene = require "Demo.BattleScene"
local Log = require "Fernwick.Log"
local Panels = require "Fernwick.UI.Panels"
local Settings = require "Fernwick.Settings"
local Texts = require "Fernwick.Texts"

local Battle = {}

Battle.HUD = "BattleHud"
Battle.MAP_PACK = "demo_maps"
-- Line styles of the world template's line renderers, by index.
local STYLE = { route = 0, unit = 1, wall = 2, box = 3, mine = 4, ditch = 5, door = 6, leash = 7, shield = 8 }
-- The ring each kind of tile gets, by the map data's record array.
local TILE_KINDS = {
    Walls = { style = STYLE.wall, radius = 0.45 },
    Ditches = { style = STYLE.ditch, radius = 0.4 },
    Boxes = { style = STYLE.box, radius = 0.35 },
    Mines = { style = STYLE.mine, radius = 0.25 },
    EnemyDoors = { style = STYLE.door, radius = 0.45 },
}
Battle.ROUTE_STEP = 1.2        -- world units between the route's waypoints
Battle.ARRIVED_WITHIN = 0.5
Battle.PICKUP_RANGE = 0.9
Battle.SHIELD_TIME = 8

local state

local function status(key, ...)
    state.hud:SetText("Top/Status", Texts.Get(key, ...))
end

local function popup(text)
    local object = state.hud:Find("Popup")
    object:GetComponent("Text").text = text
    local item = object:GetComponent("Game.UIBaseItem")
    item:removeAllAction()
    object.transform.localScale = Vector3.new(0.2, 0.2, 1)
    local q = AcQueue.new()
    q:addAction(AcScaleTo.new(0.2, 1.2, 1.2, 1):SetEase(AcEase.EaseOutSine.new()))
    q:addAction(AcScaleTo.new(0.1, 1, 1, 1))
    q:addAction(AcDelayTime.new(0.6))
    q:addAction(AcScaleTo.new(0.2, 0, 0, 1))
    item:runAction(q)
end

local function burst(name, position)
    local object = state.world.transform:Find("Effects/" .. name).sceneObject
    object.transform.position = position
    local particles = object:GetComponent("ParticleSystem")
    particles:Stop()
    particles:Play()
end

-- The map's tiles from the pack, restored under the map root (the pack's tiles carry their colliders), the
-- grid scanned; each tile gets a ring, crates and mines become pickups.
local function restoreTiles(node, map)
    local tiles, entries = BattleScene.Build(node, map, state.world)
    if tiles == nil then return 0 end
    for i, tile in ipairs(tiles) do
        local kind, object = TILE_KINDS[entries[i].kind], tile.sceneObject
        if kind then
            local marker = state.draw:DrawTCircle(object.transform, Vector3.zero, kind.radius, kind.style)
            if entries[i].kind == "Boxes" or entries[i].kind == "Mines" then
                state.pickups[#state.pickups + 1] = {
                    kind = entries[i].kind, tile = object, marker = marker, energy = entries[i].record.energy or 0,
                }
            end
        end
    end
    return #tiles
end

-- The army stands in ranks at the bottom of the map: four abreast, or ten for a large army.
local function ranks(count)
    if count <= 8 then return 4, 1.2 end
    return 10, 0.9
end

local function spawnUnits(count)
    local template = Resources.Load("Units/Unit")
    local abreast, spacing = ranks(count)
    local left = 4.5 - (abreast - 1) * spacing / 2
    for i = 1, count do
        local object = SceneObject.Instantiate(template)
        object.name = "Unit" .. i
        object.transform.position = Vector3.new(left + (i - 1) % abreast * spacing, 0,
            0.6 + math.floor((i - 1) / abreast) * spacing)
        local unit = { name = object.name, object = object, pf = object:GetComponent("CxAstarPF"), next = 1 }
        unit.ring = state.draw:DrawTCircle(object.transform, Vector3.zero, 0.4, STYLE.unit)
        state.units[i] = unit
    end
end

local function armyCentre()
    local sum = Vector3.zero
    for _, unit in ipairs(state.units) do sum = sum + unit.object.transform.position end
    return sum * (1 / #state.units)
end

local function formationOffset(i)
    local abreast, spacing = ranks(#state.units)
    spacing = math.min(spacing, 0.9)
    return Vector3.new(((i - 1) % abreast - (abreast - 1) / 2) * spacing, 0, -math.floor((i - 1) / abreast) * spacing)
end

local function march()
    state.marching = true
    for i, unit in ipairs(state.units) do
        unit.next = 1
        unit.pf:PFStart(state.waypoints[1] + formationOffset(i))
    end
    Log.Step("battle: the army marches along %d waypoints", #state.waypoints)
    status("battle.arrived", 0, #state.units)
end

-- A stroke the player drew: the first is the route, later circles cast the shield.
local function endRoute()
    local points = state.stroke
    state.stroke = nil
    if points == nil or #points < 2 then return end
    local waypoints, last = {}, points[1]
    for i = 2, #points do
        if Vector3.Distance(points[i], last) >= Battle.ROUTE_STEP or i == #points then
            waypoints[#waypoints + 1] = points[i]
            state.draw:DrawLine(last + Vector3.new(0, 0.05, 0), points[i] + Vector3.new(0, 0.05, 0), STYLE.route)
            last = points[i]
        end
    end
    state.waypoints = waypoints
    state.goal = waypoints[#waypoints]
    march()
end

local function castShield()
    if state.shieldUntil and state.time < state.shieldUntil then return end
    state.shieldUntil = state.time + Battle.SHIELD_TIME
    state.shieldRing = state.draw:DrawTCircle(state.units[1].object.transform, Vector3.zero, 2.2, STYLE.shield)
    burst("Shield", armyCentre())
    popup(Texts.Get("battle.shield"))
    state.shields = state.shields + 1
    Log.Step("battle: shield raised")
end

-- The route panel's question for each touched ground point: while the army waits for its route, a point on
-- walkable ground joins the stroke (and the panel draws it); (false) ends the stroke.
local function onRoutePoint(testing, x, z)
    if state == nil or state.finished then return end
    local accepting = state.waypoints == nil and #state.units > 0
    if testing then
        local point = Vector3.new(x, 0, z)
        local ok = accepting and state.graph:IsWalkableAt(point)
        if ok then
            state.stroke = state.stroke or {}
            state.stroke[#state.stroke + 1] = point
        end
        state.routePanel:SetTouchResult(ok, x, z)
    elseif state.stroke then
        endRoute()
    end
end

local function onGesture(id, score)
    if state == nil or state.finished then return end
    if id == nil or id == "" then
        Log.Step("battle: a stroke that is no gesture")
    else
        Log.Step("battle: stroke %s (%.2f)", id, score)
    end
    if id == "circle" and state.marching then castShield() end
end

local function pickUp(pickup, unit)
    pickup.taken = true
    state.draw:RemoveLine(pickup.marker)
    local position = pickup.tile.transform.position
    SceneObject.Destroy(pickup.tile)
    if pickup.kind == "Boxes" then
        state.coins = state.coins + pickup.energy
        burst("Hit", position)
        popup("+" .. pickup.energy)
        state.hud:SetText("Top/Coins", tostring(state.coins))
        Log.Step("battle: %s broke a crate, +%d coins", unit.name, pickup.energy)
    else
        burst("Hit", position)
        local shielded = state.shieldUntil and state.time < state.shieldUntil
        if not shielded then state.mineHits = state.mineHits + 1 end
        Log.Step("battle: %s set off a mine%s", unit.name, shielded and " (shielded)" or "")
    end
end

local function finish()
    state.finished = true
    local stars = math.max(1, 3 - state.mineHits)
    local result = { level = state.level.number, stars = stars, coins = state.level.reward + state.coins }
    Log.Step("battle: every unit arrived; %d stars", stars)
    local onFinished = state.onFinished
    StartCoroutine(function()
        WaitForSeconds(0.5)
        onFinished(result)
    end)
end

local function update()
    if state == nil or not state.marching or state.finished then return end
    state.time = state.time + Time.deltaTime
    if state.shieldRing and state.time >= state.shieldUntil then
        state.draw:RemoveLine(state.shieldRing)
        state.shieldRing = nil
    end
    local arrived = 0
    for i, unit in ipairs(state.units) do
        local pf = unit.pf
        if not IsNull(pf) and pf.PFHavePath and pf.PFReMainDistance <= Battle.ARRIVED_WITHIN then
            if unit.next < #state.waypoints then
                unit.next = unit.next + 1
                pf:PFStart(state.waypoints[unit.next] + formationOffset(i))
            elseif not unit.arrived then
                unit.arrived = true
                Log.Step("battle: %s arrived", unit.name)
            end
        end
        if unit.arrived then arrived = arrived + 1 end
        local p = unit.object.transform.position
        for _, pickup in ipairs(state.pickups) do
            if not pickup.taken and Vector3.Distance(p, pickup.tile.transform.position) < Battle.PICKUP_RANGE then
                pickUp(pickup, unit)
            end
        end
    end
    if arrived ~= state.arrived then
        state.arrived = arrived
        status("battle.arrived", arrived, #state.units)
    end
    if arrived == #state.units then finish() end
end

local function showHud(level)
    local hud = Panels.Show(Battle.HUD, "Fernwick/BattleHud", Panels.LAYER.hud)
    state.hud = hud
    hud:Localized(function()
        hud:SetText("Top/Level", Texts.Get("levels.row", level.number) .. "  " .. level.title)
    end)
    hud:SetText("Top/Coins", "0")
    hud:SetText("Popup", "")
    local pad = hud:Find("Touch")
    state.routePanel = pad:GetComponent("TouchGridPanel")
    state.routePanel:SetCamera(state.camera)
    state.routePanel:SetLuaHandle(onRoutePoint)
    local gesture = pad:GetComponent("TouchGesture")
    gesture:RegistHandle(onGesture)
    return gesture
end

local function loadGestures(res, gesture)
    res:LoadModelAB("gestures", function(ok, node)
        if not ok then return end
        for _, name in ipairs({ "circle", "zigzag", "line" }) do
            local asset = node:Load(name, "gesturetemplate")
            if asset then gesture:AddTemplate(asset) end
        end
    end)
end

-- level: a row of the level table; onFinished(result) once the level is won.
function Battle.Start(level, onFinished)
    state = {
        level = level, onFinished = onFinished, units = {}, pickups = {}, coins = 0, mineHits = 0, shields = 0,
        time = 0, arrived = -1,
    }
    state.world = SceneObject.Instantiate(Resources.Load("Fernwick/BattleWorld"))
    state.cameraObject = SceneObject.Instantiate(Resources.Load(Settings.BattleCamera()))
    state.world.name, state.cameraObject.name = "BattleWorld", "BattleCamera"
    state.camera = state.cameraObject:GetComponent("Camera")
    state.draw = state.world:GetComponent("DrawLineBehaviour")
    -- The world is a map root: it gets the quality's camera (its post-processing switches act on that one),
    -- turns the pathfinder on and names the obstacle layers of its grid now, before the tiles come.
    state.map = state.world:GetComponent("GameMapBehaviour")
    state.map.MapCamera = state.camera
    state.map:Start()
    state.graph = state.map.AstarObject:GetComponent("GridGraph")
    local gesture = showHud(level)
    Log.Step("battle: level %d (%s), quality %d", level.number, level.map, Settings.Quality())

    local res = GameManager.Instance.ResManager
    loadGestures(res, gesture)
    local mine = state
    res:LoadModelAB(Battle.MAP_PACK, function(ok, node)
        if state ~= mine then return end
        if not ok then
            Log.Warning("the map pack %s is not local", Battle.MAP_PACK)
            return
        end
        local tiles = restoreTiles(node, level.map)
        spawnUnits(level.units)
        Log.Step("battle: map %s restored with %d tiles, grid scanned, %d units", level.map, tiles, level.units)
    end)
    state.update = update
    UpdateBeat:Add(update)
end

function Battle.Stop()
    if state == nil then return end
    UpdateBeat:Remove(state.update)
    Panels.Close(Battle.HUD)
    for _, unit in ipairs(state.units) do SceneObject.Destroy(unit.object) end
    SceneObject.Destroy(state.world)
    SceneObject.Destroy(state.cameraObject)
    state = nil
end

return Battle
