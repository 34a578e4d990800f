/*
 * Exposes the process-wide preference store to Lua as a table of static functions. Each call looks
 * up Prefs::shared() anew and forwards to it, so the bindings hold no state and follow a later
 * change of the store's path. Locking and error handling stay in the store.
 */
#include <optional>
#include <string>
#include <string_view>

#include "engine/io/Prefs.h"
#include "engine/lua/Class.h"
#include "engine/lua/EngineBindings.h"

namespace fern::lua {

void registerIoBindings(lua_State* L) {
    bindPrefs(L);
}

void bindPrefs(lua_State* L) {
    // The process-wide store: it needs no running engine.
    StaticClass<Prefs>(L, "Prefs")
        .function("GetInt",
                  [](std::string_view key, std::optional<int> fallback) {
                      // Without a fallback the result is 0, so a script that must tell a stored 0
                      // from an absent key has to ask HasKey.
                      return Prefs::shared().getInt(key, fallback.value_or(0));
                  })
        .function("SetInt", [](std::string_view key, int value) { Prefs::shared().setInt(key, value); })
        .function("GetFloat",
                  [](std::string_view key, std::optional<float> fallback) {
                      return Prefs::shared().getFloat(key, fallback.value_or(0.0f));
                  })
        .function("SetFloat", [](std::string_view key, float value) { Prefs::shared().setFloat(key, value); })
        .function("GetString",
                  [](std::string_view key, std::optional<std::string> fallback) {
                      // The temporary string lives until getString() has returned its own copy, so
                      // passing it as a view is fine.
                      return Prefs::shared().getString(key, fallback.value_or(std::string()));
                  })
        .function("SetString",
                  [](std::string_view key, std::string_view value) { Prefs::shared().setString(key, value); })
        .function("HasKey", [](std::string_view key) { return Prefs::shared().hasKey(key); })
        .function("DeleteKey", [](std::string_view key) { Prefs::shared().deleteKey(key); })
        .function("DeleteAll", [] { Prefs::shared().deleteAll(); })
        .function("Save", [] { Prefs::shared().save(); });
}

}  // namespace fern::lua
