/*
 * Exposes the language manager to Lua. Most entries forward straight to the C++ methods; the
 * lambdas convert what Lua passes, such as an optional function, a data object that may be nil, or
 * a byte-sized field. Callbacks for LoadLanguage go through onceCallback, which ties the Lua
 * function's lifetime to a single answer.
 */
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/lua/Class.h"
#include "engine/lua/LuaError.h"
#include "host/HostBindings.h"
#include "host/i18n/CxLanguageComponent.h"
#include "host/i18n/CxLanguageDatasObject.h"
#include "host/i18n/CxLanguageManager.h"

namespace fern::host {

namespace {

using CxLanguage::CxLanguageManager;
using M = CxLanguageManager;

// A script callback for one answer: called once, then released. Its own error is the script's, logged here
// rather than thrown into the loading routine.
M::LoadCallback onceCallback(std::optional<lua::LuaFunctionRef> func) {
    // A nil or missing function becomes an empty callback, which the manager's _finish skips.
    if (!func || !*func) return {};
    return [func = *func](bool result) mutable {
        try {
            func.call(result);
        } catch (const lua::LuaError& e) {
            Log::exception("CxLanguageManager.LoadLanguage callback: " + e.message(), e.traceback());
        }
        // Reached after a script error too, because the catch above swallows it, so the Lua
        // function is not kept alive by a failing callback.
        func.release();
    };
}

}  // namespace

// Reading Instance may create the manager, so a script that only wants to test for one should read
// Valied. LangFilePosition is narrowed to a byte when set: 1 stays 1, but 256 becomes 0.
// SetLanguage copies the table, so later edits to the script's data object do not reach the
// manager.
void bindLanguageManager(lua_State* L) {
    lua::Class<M>(L, "CxLanguage.CxLanguageManager")
        .base<Component>()
        .staticProperty("Instance", [] { return M::Instance(); })
        .staticProperty("Valied", [] { return M::Valied(); })
        .property("curLangType", &M::curLangType, &M::setCurLangType)
        .property("isArabic", &M::isArabic)
        .property(
            "LangFilePosition", [](const M& m) { return static_cast<int>(m.LangFilePosition); },
            [](M& m, int position) { m.LangFilePosition = static_cast<std::uint8_t>(position); })
        .method("LoadLanguage",
                [](M& m, std::optional<lua::LuaFunctionRef> func) { m.LoadLanguage(onceCallback(std::move(func))); })
        .method("SetLanguage",
                [](M& m, CxLanguage::CxLanguageDatasObject* datas) { m.SetLanguage(datas ? &datas->datas : nullptr); })
        .method("RegistComponent", &M::RegistComponent)
        .method("UnRegistComponent", &M::UnRegistComponent)
        .method("GetText", [](const M& m, std::string_view key) { return m.GetText(key); })
        .method("HaveKey", [](const M& m, std::string_view key) { return m.HaveKey(key); })
        .method("TextTypes", &M::TextTypes)
        .method("TextTypeCount", &M::TextTypeCount)
        .method("TextTypeAtIndex", &M::TextTypeAtIndex)
        .method("RegistLanguageHandle", &M::RegistLanguageHandle)
        .method("UnRegistLanguageHandle", &M::UnRegistLanguageHandle);
}

}  // namespace fern::host
