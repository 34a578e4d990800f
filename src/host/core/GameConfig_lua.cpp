#include "host/HostBindings.h"

namespace fern::host {

void bindGameConfig(lua_State* /*L*/) {}

}  // namespace fern::host
