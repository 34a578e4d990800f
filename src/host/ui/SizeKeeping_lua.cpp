/*
 * Registers the size-keeping component, its two enums and the message panel with Lua. The enums
 * and keepSize carry a "Game." prefix in their script names, while TopMsgPanel has none, so
 * scripts must spell them differently.
 */
#include <string>

#include "engine/core/RectTransform.h"
#include "engine/lua/Class.h"
#include "host/ui/TopMsgPanel.h"
#include "host/ui/keepSize.h"

namespace fern::host {

void bindSizeKeeping(lua_State* L) {
    using Game::keepSize;
    lua::Enum(L, "Game.keepType")
        .value("NORMAL", Game::keepType::NORMAL)
        .value("WIDTH", Game::keepType::WIDTH)
        .value("HEIGHT", Game::keepType::HEIGHT)
        .value("FILL_SCREEN", Game::keepType::FILL_SCREEN);
    // Scripts refer to the values by these strings, so a value added to the C++ enum stays unknown
    // to them until it is listed here too.
    lua::Enum(L, "Game.posKeep")
        .value("NORMAL", Game::posKeep::NORMAL)
        .value("LEFT_TOP", Game::posKeep::LEFT_TOP)
        .value("RIGHT_TOP", Game::posKeep::RIGHT_TOP)
        .value("LEFT_BOTTOM", Game::posKeep::LEFT_BOTTOM)
        .value("RIGHT_BOTTOM", Game::posKeep::RIGHT_BOTTOM)
        .value("LEFT_MIDDLE", Game::posKeep::LEFT_MIDDLE)
        .value("RIGHT_MIDDLE", Game::posKeep::RIGHT_MIDDLE)
        .value("MIDDLE_TOP", Game::posKeep::MIDDLE_TOP)
        .value("MIDDLE_BOTTOM", Game::posKeep::MIDDLE_BOTTOM)
        .value("MIDDLE_MIDDLE", Game::posKeep::MIDDLE_MIDDLE);
    // Processed, RT and T are registered as properties, read without a call, whereas the dis
    // functions are methods that a script has to call.
    lua::Class<keepSize>(L, "Game.keepSize")
        .base<Component>()
        .method("ReSize", &keepSize::ReSize)
        .property("Processed", &keepSize::Processed)
        .property("RT", [](keepSize& k) { return k.RT(); })
        .property("T", [](keepSize& k) { return k.T(); })
        .method("disT", &keepSize::disT)
        .method("disB", &keepSize::disB)
        .method("disL", &keepSize::disL)
        .method("disR", &keepSize::disR)
        .method("debugpos", &keepSize::debugpos);

    // ShowMessage needs no panel object from the script. Its string outlives the call, and the
    // panel appends a copy, so passing it on as a view is fine.
    lua::Class<TopMsgPanel>(L, "TopMsgPanel")
        .base<Component>()
        .staticMethod("ShowMessage", [](const std::string& msg) { TopMsgPanel::ShowMessage(msg); })
        .method("close", &TopMsgPanel::close);
}

}  // namespace fern::host
