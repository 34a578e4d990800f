#include "host/HostBindings.h"

namespace fern::host {

void bindAmf3(lua_State* /*L*/) {}

}  // namespace fern::host
