/*
 * Links a toggle's on/off state to one script function. The toggle is looked up in awake alone, so
 * before that the state reads false, setting it does nothing and a passed function is released. A
 * change runs from the toggle's listener through m_handle_ to the script.
 */
#include "host/ui/UIToggleBehaviour.h"

#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/ui/Toggle.h"

namespace fern::host::Game {

void UIToggleBehaviour::awake() {
    m_ui = getComponent<Toggle>();
}

void UIToggleBehaviour::OnValueChanaged(lua::LuaFunctionRef luafunc) {
    Toggle* toggle = m_ui.get();
    if (!toggle) {
        luafunc.release();
        return;
    }
    m_handle_.UnRegistHandle();
    if (!luafunc.isAlive()) return;
    m_handle_.RegistHandle(std::move(luafunc), true);
    // The listener may outlive this component (the toggle stays when only the wrapper is destroyed).
    Ref<UIToggleBehaviour> self(this);
    // Listeners added by other code go too; keeping the earlier one would call the script twice
    // per change.
    toggle->onValueChanged().removeAllListeners();
    toggle->onValueChanged().addListener([self](bool isOn) {
        if (UIToggleBehaviour* wrapper = self.get()) wrapper->m_handle_.CallHandle(isOn);
    });
}

bool UIToggleBehaviour::IsOn() const {
    Toggle* toggle = m_ui.get();
    return toggle && toggle->isOn();
}

void UIToggleBehaviour::setIsOn(bool value) {
    if (Toggle* toggle = m_ui.get()) toggle->setIsOn(value);
}

void UIToggleBehaviour::OnDestroy() {
    m_handle_.UnRegistHandle();
    BaseBehaviour::OnDestroy();
}

}  // namespace fern::host::Game
