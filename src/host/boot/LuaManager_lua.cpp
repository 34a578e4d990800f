/*
 * Exposes the Lua host to the scripts it runs, as the classes LuaManager and WicketInterface.
 * LuaManager is also registered as a component, so it can be added by name. Its methods work on an
 * instance, while LuaUseAB reads and writes one static flag shared by the whole process.
 */
#include <cstdint>

#include "engine/core/ComponentRegistry.h"
#include "engine/lua/Class.h"
#include "host/boot/BootBindings.h"
#include "host/boot/LuaManager.h"
#include "native/WicketInterface.h"

namespace fern::host {

namespace {
// Empty type that only gives the static class below something to be keyed on; no object of it is
// made here.
struct WicketInterfaceTag {};
}  // namespace

void bindLuaManager(lua_State* L) {
    ComponentRegistry::add<LuaManager>("LuaManager");
    // luaState: the raw state's address as a number (what the Java side is handed), 0 before StartLua.
    lua::Class<LuaManager>(L, "LuaManager")
        .base<Component>()
        .property("luaState",
                  [](const LuaManager& m) {
                      // A double holds whole numbers exactly up to 2^53, so an address below that
                      // reaches the script unchanged.
                      return static_cast<double>(reinterpret_cast<uintptr_t>(m.luaState()));
                  })
        .staticProperty(
            "LuaUseAB", [] { return LuaManager::LuaUseAB; }, [](bool value) { LuaManager::LuaUseAB = value; })
        .method("StartLua", &LuaManager::StartLua)
        .method("DoFile", &LuaManager::DoFile)
        .method("LuaGC", &LuaManager::LuaGC)
        .method("AttachProfiler", &LuaManager::AttachProfiler)
        .method("PrintProfiler", &LuaManager::PrintProfiler)
        .method("DetachProfiler", &LuaManager::DetachProfiler)
        .method("Destroy", [](LuaManager& m) { m.Destroy(); });

    lua::StaticClass<WicketInterfaceTag>(L, "WicketInterface")
        .property("LUADLL", [] { return std::string(native::WicketInterface::LUADLL); })
        .function("GetBuildVersion", [] { return native::WicketInterface::GetBuildVersion(); });
}

}  // namespace fern::host
