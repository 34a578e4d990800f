/*
 * Passes a label straight to the device during the GUI pass, and otherwise logs the text it drops.
 */
#include "engine/ui/ImmediateGui.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"

namespace fern {

bool ImmediateGui::label(const Rect& rect, std::string_view text) {
    RenderSystem* render = RenderSystem::current();
    if (!render || !render->inGuiPass()) {
        Log::error("ImmediateGui::label is only drawn from onGui; dropped '" + std::string(text) + "'");
        return false;
    }
    // The label gets its own copy of the text, so the caller's view need not outlive the call.
    render->device().drawGuiLabel(GuiLabel{rect, std::string(text)});
    return true;
}

}  // namespace fern
