#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/lua/LuaFunctionRef.h"
#include "host/bridge/BaseBehaviour.h"
#include "host/bridge/LuaHandleNode.h"

namespace fern {
class SceneObject;
}

namespace fern::host::Game {

// The panel's side of the widgets below it: scripts bind their functions to buttons, input fields and scroll
// views found by path under the panel, and every call reaches the script through a handle node.
//
// A binding replaces all engine listeners of the widget's event with one that calls the node. The listener
// shares the node, so a widget that outlives the panel (or a binding that was dropped) only ever calls a
// released node, which does nothing. Clicks pass the panel's own scene object, not the button's.
class UGUIBehaviour : public BaseBehaviour {
public:
    FERN_OBJECT(UGUIBehaviour, BaseBehaviour)

    void ButtonSetClick(const std::string& btnName, lua::LuaFunctionRef luafunc, bool fastClick = true);
    // The node is not remembered: ButtonRemoveClick and ClearAllHandles never reach it.
    void ButtonSetClickByObj(SceneObject* btn, lua::LuaFunctionRef luafunc, bool fastClick = true);
    // The first click calls the function and releases it; later clicks call nothing.
    void ButtonSetOneClick(const std::string& btnName, lua::LuaFunctionRef luafunc);
    // Unregisters the node under the name (the entry stays) and strips the button's click listeners.
    void ButtonRemoveClick(const std::string& btnName);

    // End of edit passes the entered text.
    void InPutSetEndEdit(const std::string& pathName, lua::LuaFunctionRef luafunc);
    void InputRemoveEndEdit(const std::string& pathName);
    // Scroll moves pass the normalized scroll position.
    void ScrollRectValueChanged(const std::string& scrollName, lua::LuaFunctionRef luafunc);
    void ScrollRectRemoveValueChanged(const std::string& pathName);

    // Unregisters every remembered node and forgets them all.
    void ClearAllHandles();

    // The base's "OnDestroy" message and handle release first, then ClearAllHandles (also when the script's
    // clean-up raises).
    void OnDestroy() override;

    std::map<std::string, std::shared_ptr<LuaHandleNode>> m_luaHandles;

private:
    // The first step of every binding by path: unregister and forget the node under `path`.
    void dropHandle(const std::string& path);
    // The widget of type W on the descendant at `path`, or null.
    template <class W>
    W* findWidget(const std::string& path);
    // A new node holding `luafunc` (once-only or plain with the given speed), remembered under `path`.
    std::shared_ptr<LuaHandleNode> rememberNode(const std::string& path, lua::LuaFunctionRef luafunc,
                                                bool fastCall, bool once);
};

}  // namespace fern::host::Game
