-- Panels of the game: a template shown on a layer of the panel manager under a name, with the lookups and
-- bindings the panels share. Texts that the scripts fill (counts, names) register a refresh, which runs
-- again whenever the language changes.
local Log = require "Fernwick.Log"

local Panels = {}

local Layer = PanelConfig.E_PanelLayer
Panels.LAYER = {
    hud = Layer.layer_UIBase, menu = Layer.layer_Panel1, list = Layer.layer_Panel2, dialog = Layer.layer_Panel3,
    debug = Layer.layer_Panel4, message = Layer.layer_tip,
}

local refreshers = {}

local Panel = {}
Panel.__index = Panel

function Panel:Find(path)
    local t = self.object.transform:Find(path)
    return t and t.sceneObject
end

function Panel:Component(path, kind)
    local object = self:Find(path)
    return object and object:GetComponent(kind)
end

function Panel:SetText(path, text)
    self:Component(path, "Text").text = text
end

function Panel:OnClick(path, handler)
    self.behaviour:ButtonSetClick(path, function() handler(self) end)
end

-- fill() now and after every language change, while the panel is shown.
function Panel:Localized(fill)
    fill()
    refreshers[self.name] = refreshers[self.name] or {}
    table.insert(refreshers[self.name], fill)
end

function Panel:Close()
    Panels.Close(self.name)
end

function Panels.Show(name, template, layer)
    local pfb = Resources.Load(template)
    if pfb == nil then error("Fernwick: no panel template " .. template) end
    local manager = Game.PanelManager.Instance
    refreshers[name] = nil
    local object = manager:ShowPanel_PFB(pfb, layer, name)
    local panel = setmetatable({ name = name, object = object, behaviour = object:GetComponent("PanelBehaviour") }, Panel)
    Log.Step("panel %s shown", name)
    return panel
end

function Panels.IsShown(name)
    return Game.PanelManager.IsValied and Game.PanelManager.Instance:IsPanelShow(name)
end

function Panels.Close(name)
    if not Panels.IsShown(name) then return end
    refreshers[name] = nil
    Game.PanelManager.Instance:RemovePanel(name)
    Log.Step("panel %s closed", name)
end

function Panels.RefreshTexts()
    for _, list in pairs(refreshers) do
        for _, fill in ipairs(list) do fill() end
    end
end

return Panels
