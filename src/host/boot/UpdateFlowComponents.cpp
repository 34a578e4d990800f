/*
 * Registers the components of the update flow under fixed names, together with the members that
 * scenes and templates may fill in. Each field call ties a name to a member pointer, so stored
 * data finds its member through the string and not through the C++ name.
 */
#include "host/boot/UpdateFlowComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "host/boot/GameLoadPanel.h"
#include "host/boot/HttpWaitPanel.h"
#include "host/boot/UpdatePanel.h"
#include "host/boot/UpdateScene.h"
#include "host/boot/UpdateTipPanel.h"

namespace fern::host {

void registerUpdateFlowComponents() {
    using namespace Game;
    ComponentRegistry::add<UpdateScene>("UpdateScene");
    // The dialog has both a pair of buttons and a single one, each with its own text, so both
    // layouts are registered.
    ComponentRegistry::add<UpdateTipPanel>("UpdateTipPanel")
        .field("m_title", &UpdateTipPanel::m_title)
        .field("m_note", &UpdateTipPanel::m_note)
        .field("m_twoButtons", &UpdateTipPanel::m_twoButtons)
        .field("m_okButton", &UpdateTipPanel::m_okButton)
        .field("m_okText", &UpdateTipPanel::m_okText)
        .field("m_cancelButton", &UpdateTipPanel::m_cancelButton)
        .field("m_cancelText", &UpdateTipPanel::m_cancelText)
        .field("m_singleOkButton", &UpdateTipPanel::m_singleOkButton)
        .field("m_singleOkText", &UpdateTipPanel::m_singleOkText)
        .field("m_autoClose", &UpdateTipPanel::m_autoClose);
    // Registered by name only: no member of this panel is offered as a field.
    ComponentRegistry::add<GameLoadPanel>("GameLoadPanel");
    ComponentRegistry::add<UpdatePanel>("UpdatePanel")
        .field("m_process", &UpdatePanel::m_process)
        .field("m_noteText", &UpdatePanel::m_noteText)
        .field("m_versionText", &UpdatePanel::m_versionText);
    ComponentRegistry::add<HttpWaitPanel>("HttpWaitPanel").field("m_image", &HttpWaitPanel::m_image);
}

}  // namespace fern::host
