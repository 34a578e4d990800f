/*
 * Registers UGUIBehaviour with Lua on top of BaseBehaviour, so scripts can bind and remove widget
 * handlers. Most methods are bound directly; the two with a default argument go through lambdas,
 * because a member function pointer does not carry C++ defaults.
 */
#include <optional>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/lua/Class.h"
#include "host/bridge/BaseBehaviour.h"
#include "host/ui/UGUIBehaviour.h"

namespace fern::host {

void bindUGUIBehaviour(lua_State* L) {
    using Game::UGUIBehaviour;
    lua::Class<UGUIBehaviour>(L, "Game.UGUIBehaviour")
        .base<BaseBehaviour>()
        .method("ButtonSetClick",
                [](UGUIBehaviour& b, const std::string& btnName, lua::LuaFunctionRef luafunc,
                   std::optional<bool> fastClick) {
                    // A script that leaves out the flag gets true, the same default as in the C++
                    // declaration; an explicit false is kept. Change both places together.
                    b.ButtonSetClick(btnName, std::move(luafunc), fastClick.value_or(true));
                })
        .method("ButtonSetClickByObj",
                [](UGUIBehaviour& b, SceneObject* btn, lua::LuaFunctionRef luafunc,
                   std::optional<bool> fastClick) {
                    // The default is repeated here as well and has to match the header.
                    b.ButtonSetClickByObj(btn, std::move(luafunc), fastClick.value_or(true));
                })
        .method("ButtonSetOneClick", &UGUIBehaviour::ButtonSetOneClick)
        .method("ButtonRemoveClick", &UGUIBehaviour::ButtonRemoveClick)
        .method("InPutSetEndEdit", &UGUIBehaviour::InPutSetEndEdit)
        .method("InputRemoveEndEdit", &UGUIBehaviour::InputRemoveEndEdit)
        .method("ScrollRectValueChanged", &UGUIBehaviour::ScrollRectValueChanged)
        .method("ScrollRectRemoveValueChanged", &UGUIBehaviour::ScrollRectRemoveValueChanged)
        .method("ClearAllHandles", &UGUIBehaviour::ClearAllHandles);
}

}  // namespace fern::host
