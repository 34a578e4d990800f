#include "host/boot/BootBindings.h"
#include "host/boot/UpdateFlowComponents.h"

namespace fern::host {

// The update flow has no script-visible members; scripts only meet its components in scenes and templates,
// which must be known by name before a scene that carries them loads.
void bindUpdateFlow(lua_State* /*L*/) {
    registerUpdateFlowComponents();
}

}  // namespace fern::host
