#include "host/HostBindings.h"

namespace fern::host {

void registerUpdateBindings(lua_State* L) {
    bindFileUtilities(L);
}

}  // namespace fern::host
