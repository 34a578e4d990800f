#include "host/HostBindings.h"

namespace fern::host {

void bindCallbackRegistry(lua_State* /*L*/) {}

}  // namespace fern::host
