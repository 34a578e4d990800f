-- Opens the post-processing tuning scene in the real program and moves its controls (on the null device, and
-- in exec_posttuning_gl on the gl device, where every shader of the stack must build).
local function check(cond, what)
    if not cond then error("check failed: " .. what, 2) end
end

fernhost.screen(1334, 750)
local PostTuning = require("Demo.PostTuning")
fernhost.loadScene(PostTuning.SCENE)
fernhost.step(1 / 30, 2)
check(SceneObject.Find("Main Camera/BlitCamera") ~= nil, "reduced resolution made the blit camera")
check(PostTuning.GetToggle("BloomToggle"), "the panel shows the scene's bloom")
PostTuning.SetToggle("BloomToggle", false)
PostTuning.SetToggle("AcesToggle", true)
PostTuning.SetSlider("FogDensitySlider", 1.5)
fernhost.step(1 / 30, 2)
check(not PostTuning.GetToggle("FilmicToggle"), "ACES switched the filmic toggle off")
PostTuning.SetToggle("ReduceResolutionToggle", false)
fernhost.step(1 / 30, 2)
check(SceneObject.Find("Main Camera/BlitCamera") == nil, "full resolution drops the blit camera")
for _, entry in ipairs(fernhost.logs()) do
    check(entry.level ~= "error", "no error while tuning: " .. entry.text)
    check(not entry.text:find("is missing"), "every post-processing shader is declared: " .. entry.text)
end
print("posttuning ok")
