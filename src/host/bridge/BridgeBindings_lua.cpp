#include "host/HostBindings.h"

namespace fern::host {

void registerBridgeBindings(lua_State* /*L*/) {}

}  // namespace fern::host
