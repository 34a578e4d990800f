#include "host/HostBindings.h"

namespace fern::host {

void registerUpdateBindings(lua_State* /*L*/) {}

}  // namespace fern::host
