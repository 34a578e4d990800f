#include "host/HostBindings.h"

namespace fern::host {

void bindLuaManager(lua_State* /*L*/) {}

}  // namespace fern::host
