-- The units demo: in the scene "UnitsDemo", ten units start on the south side and walk to targets on the
-- far side of its walls, around the walls and around each other. Each unit reports its path search through
-- RegistPathHandle; the script logs every arrival and calls onDone once all have arrived.
local UnitsDemo = {}

local UNIT_COUNT = 10
local ARRIVED_WITHIN = 0.3

function UnitsDemo.Start(onDone)
    local template = Resources.Load("Units/Unit")
    local units = {}
    UnitsDemo.units = units
    for i = 1, UNIT_COUNT do
        local obj = SceneObject.Instantiate(template)
        obj.name = "Unit" .. i
        obj.transform.position = Vector3.new(-9.5 + 2 * (i - 1), 0, -11.5)
        local unit = {
            name = obj.name,
            pf = obj:GetComponent("CxAstarPF"),
            -- Mirrored: the units cross each other's ways.
            target = Vector3.new(8.5 - 2 * (i - 1), 0, 12.5),
            arrived = false,
        }
        unit.pf:RegistPathHandle(function(ok)
            if ok then
                Debug.Log("UnitsDemo: " .. unit.name .. " has its path")
            else
                Debug.LogWarning("UnitsDemo: " .. unit.name .. " found no path")
            end
        end)
        units[i] = unit
    end
    for _, unit in ipairs(units) do
        unit.pf:PFStart(unit.target)
    end

    local arrivedCount = 0
    local watch
    watch = function()
        -- Done, or the scene went with its units: the watch ends (a game plays this battle again and again).
        local gone = true
        for _, unit in ipairs(units) do
            if not IsNull(unit.pf) then gone = false end
        end
        if arrivedCount == UNIT_COUNT or gone then
            UpdateBeat:Remove(watch)
            return
        end
        for _, unit in ipairs(units) do
            if not unit.arrived and not IsNull(unit.pf) and unit.pf.PFHavePath
                and unit.pf.PFReMainDistance <= ARRIVED_WITHIN then
                unit.arrived = true
                arrivedCount = arrivedCount + 1
                Debug.Log("UnitsDemo: " .. unit.name .. " arrived")
                if arrivedCount == UNIT_COUNT then
                    Debug.Log("UnitsDemo: all " .. UNIT_COUNT .. " units arrived")
                    if onDone then onDone() end
                end
            end
        end
    end
    UpdateBeat:Add(watch)
    return units
end

return UnitsDemo
