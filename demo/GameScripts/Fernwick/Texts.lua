-- Localized texts: the language manager's current table, with "{0}", "{1}" ... replaced by the arguments.
local Texts = {}

function Texts.Get(key, ...)
    local text = CxLanguage.CxLanguageManager.Valied and CxLanguage.CxLanguageManager.Instance:GetText(key) or ""
    if text == "" then text = key end
    local args = { ... }
    return (text:gsub("{(%d+)}", function(i)
        local v = args[tonumber(i) + 1]
        return v ~= nil and tostring(v) or ""
    end))
end

return Texts
