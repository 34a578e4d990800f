/*
 * Exposes the running engine's layer table to Lua as the static class LayerMask. Each call asks
 * for the running engine anew, so no table is kept between calls. GetMask reads the Lua stack
 * itself because it takes either one table or any number of strings.
 */
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/LayerTable.h"
#include "engine/lua/Class.h"
#include "engine/lua/EngineBindings.h"

namespace fern::lua {

namespace {

// GetMask("UI", "Map", ...) or GetMask({"UI", "Map"}).
int getMask(lua_State* L) {
    const LayerTable& layers = runningEngine("LayerMask.GetMask").layers();
    std::vector<std::string> names;
    if (lua_gettop(L) == 1 && lua_istable(L, 1)) {
        try {
            names = Stack<std::vector<std::string>>::get(L, 1);
        } catch (const TypeMismatch&) {
            // Turns the conversion failure into an argument error that names the function.
            throwArgError(L, 1, 1, "LayerMask.GetMask", "table of layer names");
        }
    } else {
        for (int i = 1; i <= lua_gettop(L); ++i) {
            // Checks the exact type, since lua_isstring would also accept numbers.
            if (lua_type(L, i) != LUA_TSTRING) throwArgError(L, i, i, "LayerMask.GetMask", "string");
            names.emplace_back(lua_tostring(L, i));
        }
    }
    lua_pushnumber(L, layers.getMask(names));
    return 1;
}

}  // namespace

void bindLayerMask(lua_State* L) {
    StaticClass<LayerTable>(L, "LayerMask")
        .function("NameToLayer",
                  [](std::string_view name) {
                      return runningEngine("LayerMask.NameToLayer").layers().nameToLayer(name);
                  })
        .function(
            "LayerToName",
            [](int layer) { return runningEngine("LayerMask.LayerToName").layers().layerToName(layer); })
        .function("GetMask", [](lua_State* L) { return getMask(L); });
}

}  // namespace fern::lua
