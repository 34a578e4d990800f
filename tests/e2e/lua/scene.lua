-- Drives the demo headless: loads its entry scene, steps frames and reads the log the engine captured.
local function check(cond, what)
    if not cond then error("check failed: " .. what, 2) end
end

fernhost.screen(720, 1280)
check(Screen.width == 720 and Screen.height == 1280, "fernhost.screen sets the headless screen")

fernhost.loadScene("Main")
local camera = SceneObject.Find("Main Camera")
check(camera ~= nil and camera.tag == "MainCamera", "the scene's camera is there after loadScene returns")
check(SceneObject.Find("UIRoot/Panel") ~= nil, "nested objects are found by path")

-- An object kept across scene loads, and one that is not.
local keeper = SceneObject.new("Keeper")
SceneObject.DontDestroyOnLoad(keeper)
local oldCamera = camera

fernhost.logs()  -- drop what the load wrote
local frames = 0
UpdateBeat:Add(function() frames = frames + 1 end)
StartCoroutine(function()
    WaitForSeconds(0.12)
    Debug.Log("routine woke at frame " .. Time.frameCount)
    WaitForFrames(2)
    Debug.LogWarning("two frames later")
end)

-- The entry scene also boots the demo, which logs as it goes; only this script's own entries count here.
local function ownLogs()
    local own = {}
    for _, entry in ipairs(fernhost.logs()) do
        if entry.text:match("^routine woke at frame %d+$") or entry.text == "two frames later" then
            own[#own + 1] = entry
        end
    end
    return own
end

fernhost.step(0.05, 2)
local logs = ownLogs()
check(#logs == 0, "no log before the wait is over")
fernhost.step(0.05, 3)
logs = ownLogs()
check(#logs == 2, "two entries, got " .. #logs)
check(logs[1].level == "info" and logs[1].text:match("^routine woke at frame %d+$"), "first entry: " .. logs[1].text)
check(logs[2].level == "warning" and logs[2].text == "two frames later", "second entry: " .. logs[2].text)
check(#fernhost.logs() == 0, "logs() clears what it returned")
check(frames == 5, "the update event ran once per frame, got " .. frames)

fernhost.loadScene("Main")
check(IsNull(oldCamera), "objects of the old scene are destroyed by the swap")
check(not IsNull(keeper) and SceneObject.Find("Keeper") ~= nil, "persistent objects survive the swap")
check(SceneObject.Find("Main Camera") ~= nil, "the scene is loaded again")

local ok, err = pcall(fernhost.loadScene, "NoSuchScene")
check(not ok and err:find("NoSuchScene"), "a missing scene is an error naming it")
print("scene ok")
