-- The "Battle" scene's script: builds a map from the map data and tile templates of an asset bundle under the
-- scene's map root, scans the pathfinding grid against the tiles' colliders, lets the player draw a route
-- over walkable ground by touch (the script accepts a ground point only on a walkable cell), and sends units
-- along the drawn route.
local BattleScene = {}

local LogUitl = Game.LogUitl

-- The record arrays of the map data and the bundle's template for each kind of tile.
BattleScene.KINDS = {
    { records = "Walls", template = "Grids/wall" },
    { records = "Ditches", template = "Grids/ditch" },
    { records = "EnemyDoors", template = "Grids/enemyDoor" },
    { records = "Boxes", template = "Grids/box" },
    { records = "Mines", template = "Grids/mine" },
    -- Limit areas tag their cell's pathfinding nodes (the area tag scales with the cell).
    { records = "Limits", template = "Grids/limit" },
}
-- A unit takes the next route point when it is this close to the one it walks to.
BattleScene.WAYPOINT_REACHED = 0.6

-- A map root's parts: the "Battle" scene's "GameMap" unless another root (an object with a GameMapBehaviour)
-- is given; nil without one. `panel` is nil for a root without a HUD canvas.
function BattleScene.Parts(root)
    root = root or SceneObject.Find("GameMap")
    if root == nil then return nil end
    local map = root:GetComponent("GameMapBehaviour")
    if map == nil then return nil end
    local pad = map.HUDCanvas and map.HUDCanvas.transform:Find("TouchPad")
    return {
        root = root,
        map = map,
        colorGrid = map.ColorGrid:GetComponent("ColorGridBehaviour"),
        pathfinder = map.AstarObject:GetComponent("Pathfinder"),
        graph = map.AstarObject:GetComponent("GridGraph"),
        panel = pad and pad.sceneObject:GetComponent("TouchGridPanel"),
    }
end

-- Creates one tile per record of the map `mapName` in the bundle `node`, restores and places it, joins the
-- ditches and scans the grid, under the "Battle" scene's map root or the given one. Returns the tiles and, for
-- each, { kind = its record array's name, record = its record }; nil (logged) when the root or the map is
-- missing.
function BattleScene.Build(node, mapName, root)
    local parts = BattleScene.Parts(root)
    if parts == nil then
        LogUitl.LogWarning("BattleScene: the Battle scene is not loaded")
        return nil
    end
    local data = node:LoadMapData(mapName)
    if data == nil then
        LogUitl.LogWarning("BattleScene: no map data " .. mapName)
        return nil
    end
    local tiles, entries, ditches = {}, {}, {}
    for _, kind in ipairs(BattleScene.KINDS) do
        local records = data[kind.records]
        if records ~= nil and #records > 0 then
            local template = node:LoadPrefab(kind.template)
            for _, record in ipairs(records) do
                local object = SceneObject.Instantiate(template, parts.map.Functionality)
                local tile = object:GetComponent("MapGridBase")
                tile:RecoverFromData(parts.colorGrid, record)
                tiles[#tiles + 1] = tile
                entries[#tiles] = { kind = kind.records, record = record }
                if kind.records == "Ditches" then ditches[#ditches + 1] = tile end
            end
        end
    end
    MapGridDitch.FreshAll(ditches, data.Ditches)
    parts.pathfinder:Scan()
    BattleScene.parts, BattleScene.data, BattleScene.tiles = parts, data, tiles
    LogUitl.Log("BattleScene: " .. mapName .. " built with " .. #tiles .. " tiles")
    return tiles, entries
end

-- The centre of a cell (row, col), as the tiles are placed.
function BattleScene.CellCentre(row, col)
    local g = BattleScene.parts.colorGrid
    local a, s = g.ItemSizeLen, math.sin(g.CameraRotationX / 180 * 3.1415927)
    return Vector3.new(g.OffsetX - a * (g.Cols - 1) / 2 + a * (col - 1), 0,
        g.OffsetZ - (a / s) * (g.Rows - 1) / 2 + (a / s) * (row - 1))
end

-- Route drawing: each touched ground point is accepted when it stands on a walkable cell. When the finger
-- lifts, onRoute gets the accepted points (if any).
function BattleScene.EnableRouteDrawing(onRoute)
    local parts = BattleScene.parts
    local panel, graph = parts.panel, parts.graph
    panel:SetCamera(parts.map.MapCamera)
    local route = {}
    BattleScene.refused = 0
    panel:SetLuaHandle(function(testing, x, z)
        if testing then
            local point = Vector3.new(x, 0, z)
            local ok = graph:IsWalkableAt(point)
            if ok then route[#route + 1] = point else BattleScene.refused = BattleScene.refused + 1 end
            panel:SetTouchResult(ok, x, z)
        elseif #route > 0 then
            local finished = route
            route = {}
            LogUitl.Log("BattleScene: a route of " .. #finished .. " points")
            if onRoute then onRoute(finished) end
        end
    end)
end

-- `count` units start beside the route's first point and walk from point to point to its end; onArrived is
-- called once all stand at the end.
function BattleScene.SendUnits(route, count, onArrived)
    local template = Resources.Load("Units/Unit")
    local units = {}
    BattleScene.units = units
    for i = 1, count do
        local object = SceneObject.Instantiate(template)
        object.name = "BattleUnit" .. i
        object.transform.position = route[1] + Vector3.new((i - 1) * 0.8, 0, 0)
        local unit = { name = object.name, pf = object:GetComponent("CxAstarPF"), next = 1 }
        units[i] = unit
    end
    local function walkOn(unit)
        unit.next = math.min(unit.next + 1, #route)
        unit.pf:PFStart(route[unit.next])
    end
    for _, unit in ipairs(units) do walkOn(unit) end
    local arrived = 0
    UpdateBeat:Add(function()
        if arrived == count then return end
        for _, unit in ipairs(units) do
            if not unit.done and not IsNull(unit.pf) and unit.pf.PFHavePath
                and unit.pf.PFReMainDistance <= BattleScene.WAYPOINT_REACHED then
                if unit.next < #route then
                    walkOn(unit)
                else
                    unit.done = true
                    arrived = arrived + 1
                    LogUitl.Log("BattleScene: " .. unit.name .. " reached the end of the route")
                    if arrived == count and onArrived then onArrived() end
                end
            end
        end
    end)
    return units
end

return BattleScene
