/*
 * Exposes the DataConfigManager singleton to Lua scripts, which obtain it through the Instance
 * static property and then call its methods or reach its two bound fields.
 */
#include <string>

#include "engine/lua/Class.h"
#include "host/HostBindings.h"
#include "host/update/DataConfigManager.h"

namespace fern::host {

void bindDataConfigManager(lua_State* L) {
    using Game::DataConfigManager;
    lua::Class<DataConfigManager>(L, "Game.DataConfigManager")
        .staticProperty("Instance", [] { return DataConfigManager::Instance(); })
        .method("RegistDataBackHandle",
                [](DataConfigManager& self, lua::LuaFunctionRef handle) {
                    // The lambda takes its own reference and doesn't use it again, so it hands it
                    // over with a move.
                    self.RegistDataBackHandle(std::move(handle));
                })
        .method("CheckNetDataBack", &DataConfigManager::CheckNetDataBack)
        .method("GetConfigData", &DataConfigManager::GetConfigData)
        .method("GetConfigValue", &DataConfigManager::GetConfigValue)
        .field("mLocalDir", &DataConfigManager::mLocalDir)
        .field("mLocalFile", &DataConfigManager::mLocalFile);
}

}  // namespace fern::host
