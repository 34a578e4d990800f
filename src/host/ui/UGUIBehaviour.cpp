/*
 * Connects widget events to Lua functions through handle nodes. Binding by path drops the old
 * node, checks the function, finds the widget, remembers a new node and only then swaps the engine
 * listeners. The map and the listener share each node, so releasing it through the map silences a
 * listener that is still attached. Removal by path releases the node and strips the listeners, and
 * destruction releases all remembered nodes.
 */
#include "host/ui/UGUIBehaviour.h"

#include <utility>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"

namespace fern::host::Game {

namespace {

// What a click hands the script: the panel's own object (nil once it is gone).
auto clickListener(std::shared_ptr<LuaHandleNode> node, SceneObject* panel) {
    // The panel is captured as a Ref, not as a raw pointer, because the button may keep this
    // listener after the panel is destroyed.
    return [node = std::move(node), panel = Ref<SceneObject>(panel)] { node->CallHandle(panel.get()); };
}

void replaceClickListeners(Button& button, std::shared_ptr<LuaHandleNode> node, SceneObject* panel) {
    button.onClick().removeAllListeners();
    button.onClick().addListener(clickListener(std::move(node), panel));
}

}  // namespace

template <class W>
W* UGUIBehaviour::findWidget(const std::string& path) {
    Transform* root = T();
    // The path is resolved from the panel's transform at each call, so nothing here goes stale
    // when the widgets below are rebuilt.
    Transform* found = root ? root->find(path) : nullptr;
    return found ? found->sceneObject()->getComponent<W>() : nullptr;
}

void UGUIBehaviour::dropHandle(const std::string& path) {
    auto it = m_luaHandles.find(path);
    if (it == m_luaHandles.end()) return;
    // A listener still holding the node keeps it alive, released: its calls do nothing from now on.
    std::shared_ptr<LuaHandleNode> node = std::move(it->second);
    // The node was moved out first, so it survives the erase and can still be released below.
    m_luaHandles.erase(it);
    node->UnRegistHandle();
}

std::shared_ptr<LuaHandleNode> UGUIBehaviour::rememberNode(const std::string& path,
                                                           lua::LuaFunctionRef luafunc, bool fastCall,
                                                           bool once) {
    auto node = std::make_shared<LuaHandleNode>();
    // A once-only handle takes no speed, so fastCall has no effect on this branch.
    if (once)
        node->RegistOnceHandle(std::move(luafunc));
    else
        node->RegistHandle(std::move(luafunc), fastCall);
    m_luaHandles[path] = node;
    return node;
}

void UGUIBehaviour::ButtonSetClick(const std::string& btnName, lua::LuaFunctionRef luafunc, bool fastClick) {
    // Dropping comes before the checks, so passing a dead function unbinds the old one, and so
    // does a path that finds no button. In both cases the engine listener stays attached but calls
    // a released node.
    dropHandle(btnName);
    if (!luafunc.isAlive()) return;
    Button* button = findWidget<Button>(btnName);
    if (!button) return;
    replaceClickListeners(*button, rememberNode(btnName, std::move(luafunc), fastClick, false),
                          sceneObject());
}

void UGUIBehaviour::ButtonSetClickByObj(SceneObject* btn, lua::LuaFunctionRef luafunc, bool fastClick) {
    Button* button = btn ? btn->getComponent<Button>() : nullptr;
    if (!button) return;
    // The listener will be the only lasting owner of this node, so the node lives as long as the
    // button keeps that listener.
    auto node = std::make_shared<LuaHandleNode>();
    node->RegistHandle(std::move(luafunc), fastClick);
    replaceClickListeners(*button, std::move(node), sceneObject());
}

void UGUIBehaviour::ButtonSetOneClick(const std::string& btnName, lua::LuaFunctionRef luafunc) {
    dropHandle(btnName);
    if (!luafunc.isAlive()) return;
    Button* button = findWidget<Button>(btnName);
    if (!button) return;
    replaceClickListeners(*button, rememberNode(btnName, std::move(luafunc), true, true), sceneObject());
}

void UGUIBehaviour::ButtonRemoveClick(const std::string& btnName) {
    // The entry stays in the map with a released node; the next binding under this name drops it.
    if (auto it = m_luaHandles.find(btnName); it != m_luaHandles.end()) it->second->UnRegistHandle();
    if (Button* button = findWidget<Button>(btnName)) button->onClick().removeAllListeners();
}

void UGUIBehaviour::InPutSetEndEdit(const std::string& pathName, lua::LuaFunctionRef luafunc) {
    // All kinds of binding share one map keyed by path alone. If an object carries both a button
    // and an input field, binding its end of edit therefore releases the click bound under the
    // same path.
    dropHandle(pathName);
    if (!luafunc.isAlive()) return;
    InputField* input = findWidget<InputField>(pathName);
    if (!input) return;
    auto node = rememberNode(pathName, std::move(luafunc), true, false);
    input->onEndEdit().removeAllListeners();
    // The node is captured by value; this share keeps it valid even after the map has forgotten
    // it.
    input->onEndEdit().addListener([node](const std::string& text) { node->CallHandle(text); });
}

void UGUIBehaviour::InputRemoveEndEdit(const std::string& pathName) {
    if (auto it = m_luaHandles.find(pathName); it != m_luaHandles.end()) it->second->UnRegistHandle();
    if (InputField* input = findWidget<InputField>(pathName)) input->onEndEdit().removeAllListeners();
}

void UGUIBehaviour::ScrollRectValueChanged(const std::string& scrollName, lua::LuaFunctionRef luafunc) {
    dropHandle(scrollName);
    if (!luafunc.isAlive()) return;
    ScrollRect* scroll = findWidget<ScrollRect>(scrollName);
    if (!scroll) return;
    auto node = rememberNode(scrollName, std::move(luafunc), true, false);
    scroll->onValueChanged().removeAllListeners();
    scroll->onValueChanged().addListener([node](Vector2 position) { node->CallHandle(position); });
}

void UGUIBehaviour::ScrollRectRemoveValueChanged(const std::string& pathName) {
    if (auto it = m_luaHandles.find(pathName); it != m_luaHandles.end()) it->second->UnRegistHandle();
    if (ScrollRect* scroll = findWidget<ScrollRect>(pathName)) scroll->onValueChanged().removeAllListeners();
}

void UGUIBehaviour::ClearAllHandles() {
    // Unregistering cannot reach back into the map, but a moved-out copy keeps the loop safe regardless.
    auto handles = std::move(m_luaHandles);
    // A moved-from map is valid but its content is unspecified, so it is emptied explicitly.
    m_luaHandles.clear();
    for (auto& [path, node] : handles)
        node->UnRegistHandle();
}

void UGUIBehaviour::OnDestroy() {
    // The clean-up sits in a destructor so that it runs on a normal return and also while an
    // exception from the base call unwinds.
    struct Clear {
        UGUIBehaviour& self;
        ~Clear() { self.ClearAllHandles(); }
    } clear{*this};
    BaseBehaviour::OnDestroy();
}

}  // namespace fern::host::Game
