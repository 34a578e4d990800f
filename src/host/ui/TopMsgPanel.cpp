/*
 * Routes messages from scripts and the error reporter to one live panel, which gathers them in a
 * single growing text until it is closed.
 */
#include "host/ui/TopMsgPanel.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "host/bridge/CatchException.h"
#include "host/ui/SystemClipboard.h"

namespace fern::host {

Ref<TopMsgPanel> TopMsgPanel::_instance;

void TopMsgPanel::ShowMessage(std::string_view msg) {
    if (TopMsgPanel* panel = _instance.get(); panel && !panel->isDestroyed()) panel->show(msg);
}

void TopMsgPanel::awake() {
    _instance = this;
    // From now on the error reporter can show exceptions here when a script asks it to (SetShowMsg).
    CatchException::setMessageShower(&TopMsgPanel::ShowMessage);
    if (m_panel) m_panel->setActive(false);
}

void TopMsgPanel::show(std::string_view msg) {
    bool shown = m_panel && m_panel->activeSelf();
    // A message over the limit is dropped, not queued: with five collected and the panel open, a
    // sixth changes neither text nor clipboard.
    if (shown && m_count >= kMaxMessages) return;
    ++m_count;
    m_msg += "\n---------------" + std::to_string(m_count) + "-----------------\n";
    m_msg += msg;
    if (m_text) m_text->setText(m_msg);
    // The whole collection replaces the clipboard text each time, so the last copy holds all
    // messages.
    SystemClipboard::setText(m_msg);
    if (m_panel) m_panel->setActive(true);
}

void TopMsgPanel::close() {
    m_count = 0;
    m_msg.clear();
    if (m_panel) m_panel->setActive(false);
}

}  // namespace fern::host
