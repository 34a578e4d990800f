#include "host/HostBindings.h"

namespace fern::host {

void bindUtilities(lua_State* /*L*/) {}

}  // namespace fern::host
