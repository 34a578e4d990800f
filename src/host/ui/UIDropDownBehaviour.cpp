/*
 * Connects a drop-down widget to script functions held in two handle nodes. Methods that need the
 * widget get it through dropDown(), so a call made before awake looks it up itself. A value change
 * travels from the widget's listener through m_handle_ to the script, and a press goes through
 * OnPointerDown and m_pointerDownHandle. Option texts gather in m_options until AddOptionFinish
 * passes them on.
 */
#include "host/ui/UIDropDownBehaviour.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputBindings.h"
#include "engine/ui/Dropdown.h"

namespace fern::host::Game {

void UIDropDownBehaviour::awake() {
    m_dropDown = getComponent<Dropdown>();
}

Dropdown* UIDropDownBehaviour::dropDown() {
    if (!m_dropDown) m_dropDown = getComponent<Dropdown>();
    return m_dropDown.get();
}

void UIDropDownBehaviour::OnValueChanaged(lua::LuaFunctionRef luafunc) {
    Dropdown* widget = dropDown();
    if (!widget) {
        luafunc.release();
        return;
    }
    m_handle_.UnRegistHandle();
    // A function that is not alive ends here, with the old one already unregistered and the
    // widget's listeners left as they were.
    if (!luafunc.isAlive()) return;
    m_handle_.RegistHandle(std::move(luafunc), true);
    // The listener may outlive this component (the drop-down stays when only the wrapper is destroyed).
    Ref<UIDropDownBehaviour> self(this);
    // Without this removal a second call would leave two listeners, both calling the function now
    // in m_handle_, and the script would hear each change twice.
    widget->onValueChanged().removeAllListeners();
    widget->onValueChanged().addListener([self](int index) {
        if (UIDropDownBehaviour* wrapper = self.get()) wrapper->m_handle_.CallHandle(index);
    });
}

void UIDropDownBehaviour::SetPointerDown(lua::LuaFunctionRef luafunc) {
    if (!dropDown()) {
        luafunc.release();
        return;
    }
    m_pointerDownHandle.UnRegistHandle();
    if (luafunc.isAlive()) m_pointerDownHandle.RegistHandle(std::move(luafunc), true);
}

void UIDropDownBehaviour::OnPointerDown(const PointerEventData& eventData) {
    Log::info((sceneObject() ? sceneObject()->name() : std::string()) + " Was Clicked.");
    m_pointerDownHandle.CallHandle(eventData);
}

void UIDropDownBehaviour::SetIndex(int index) {
    if (Dropdown* widget = dropDown()) widget->setValue(index);
}

int UIDropDownBehaviour::GetIndex() {
    Dropdown* widget = dropDown();
    return widget ? widget->value() : -1;
}

void UIDropDownBehaviour::CleanOptions() {
    if (Dropdown* widget = dropDown()) widget->clearOptions();
}

void UIDropDownBehaviour::AddOptionStart() {
    m_options.clear();
}

void UIDropDownBehaviour::AddOption(std::string value) {
    m_options.push_back(std::move(value));
}

void UIDropDownBehaviour::AddOptionFinish() {
    // The texts stay in m_options afterwards, so an AddOption without a new AddOptionStart extends
    // the earlier batch.
    if (Dropdown* widget = dropDown()) widget->addOptions(m_options);
}

void UIDropDownBehaviour::OnDestroy() {
    m_handle_.UnRegistHandle();
    m_pointerDownHandle.UnRegistHandle();
    BaseBehaviour::OnDestroy();
}

}  // namespace fern::host::Game
