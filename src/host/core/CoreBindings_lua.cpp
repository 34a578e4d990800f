#include "host/HostBindings.h"

namespace fern::host {

void registerCoreBindings(lua_State* /*L*/) {}

}  // namespace fern::host
