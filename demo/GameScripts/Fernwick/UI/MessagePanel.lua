-- A short notice in front of everything, closed with its OK button.
local Panels = require "Fernwick.UI.Panels"

local MessagePanel = {}

MessagePanel.NAME = "Message"

function MessagePanel.Show(bodyKey, onClosed)
    local Texts = require "Fernwick.Texts"
    local panel = Panels.Show(MessagePanel.NAME, "Fernwick/Message", Panels.LAYER.message)
    panel:Localized(function() panel:SetText("Box/Body", Texts.Get(bodyKey)) end)
    panel:OnClick("Box/OK", function(p)
        p:Close()
        if onClosed then onClosed() end
    end)
    return panel
end

return MessagePanel
