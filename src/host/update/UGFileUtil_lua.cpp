#include "host/HostBindings.h"

namespace fern::host {

void bindFileUtilities(lua_State* /*L*/) {}

}  // namespace fern::host
