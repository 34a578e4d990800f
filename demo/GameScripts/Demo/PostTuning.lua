-- The post-processing tuning scene: its panel edits the main camera's settings as the controls move. This
-- module opens the scene and moves its controls by row name, for the debug console and for tests that tune
-- without touches.
local PostTuning = {}

PostTuning.SCENE = "PostTuning"

local function control(row)
    local object = SceneObject.Find("TuningCanvas/Panel/" .. row .. "/Control")
    if object == nil then error("PostTuning: no control row " .. tostring(row), 2) end
    return object
end

-- Loads the scene at the end of this frame.
function PostTuning.Open()
    SceneManager.LoadScene(PostTuning.SCENE)
end

-- Switches a toggle row ("BloomToggle", "AcesToggle", ...).
function PostTuning.SetToggle(row, on)
    control(row):GetComponent("Toggle").isOn = on
end

-- Moves a slider row ("FogDensitySlider", ...).
function PostTuning.SetSlider(row, value)
    control(row):GetComponent("Slider").value = value
end

function PostTuning.GetToggle(row)
    return control(row):GetComponent("Toggle").isOn
end

return PostTuning
