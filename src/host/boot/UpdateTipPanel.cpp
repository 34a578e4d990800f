/*
 * Puts the update question on screen and routes button presses to the callbacks of the question
 * being asked. Show loads the template and hands it to the panel manager; ShowTips then fills in
 * the texts, chooses the button layout and stores the callbacks. A press goes through OnOk or
 * OnCancel, which close the dialog first and then run what was stored.
 */
#include "host/boot/UpdateTipPanel.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "host/ui/PanelManager.h"

namespace fern::host::Game {

UpdateTipPanel* UpdateTipPanel::Show() {
    Engine* engine = Engine::current();
    if (!engine) return nullptr;
    std::string error;
    Template* tmpl = engine->resources().loadTemplate(kPanelName, &error);
    if (!tmpl) {
        Log::error("UpdateTipPanel.Show: no template \"" + std::string(kPanelName) + "\": " + error);
        return nullptr;
    }
    PanelManager* panels = PanelManager::Instance();
    SceneObject* shown = panels ? panels->ShowPanel_PFB(tmpl, kLayer, kPanelName) : nullptr;
    if (!shown) return nullptr;
    auto* tip = shown->getComponent<UpdateTipPanel>();
    if (!tip) Log::error("UpdateTipPanel.Show: the template carries no UpdateTipPanel component");
    return tip;
}

void UpdateTipPanel::Hide() {
    if (PanelManager* panels = PanelManager::live()) panels->RemovePanel(kPanelName);
}

void UpdateTipPanel::awake() {
    // The buttons answer through this component whatever the template wires, so the flow's callbacks run
    // exactly once per press.
    if (m_okButton) m_okListener = m_okButton->onClick().addListener([this] { OnOk(); });
    if (m_cancelButton) m_cancelListener = m_cancelButton->onClick().addListener([this] { OnCancel(); });
    if (m_singleOkButton) m_singleListener = m_singleOkButton->onClick().addListener([this] { OnOk(); });
}

void UpdateTipPanel::onDestroy() {
    if (m_okButton) m_okButton->onClick().removeListener(m_okListener);
    if (m_cancelButton) m_cancelButton->onClick().removeListener(m_cancelListener);
    if (m_singleOkButton) m_singleOkButton->onClick().removeListener(m_singleListener);
    m_ok = {};
    m_cancel = {};
}

void UpdateTipPanel::ShowTips(const std::string& title, const std::string& note, const std::string& ok,
                              Callback okCall, const std::string& cancel, Callback cancelCall) {
    sceneObject()->setActive(true);
    // Set again for each question, so AutoClose(false) takes effect only when called after
    // ShowTips and lasts until the next one.
    m_autoClose = true;
    if (m_title) m_title->setText(title);
    if (m_note) m_note->setText(note);
    // The callback decides, not the label: a cancel text passed with an empty callback still gives
    // the single OK button, and the text is not shown.
    const bool pair = static_cast<bool>(cancelCall);
    if (m_twoButtons) m_twoButtons->setActive(pair);
    if (m_singleOkButton) m_singleOkButton->sceneObject()->setActive(!pair);
    if (pair) {
        if (m_okText) m_okText->setText(ok);
        if (m_cancelText) m_cancelText->setText(cancel);
    } else if (m_singleOkText) {
        m_singleOkText->setText(ok);
    }
    m_ok = std::move(okCall);
    m_cancel = std::move(cancelCall);
}

void UpdateTipPanel::close() {
    if (m_autoClose) sceneObject()->setActive(false);
}

void UpdateTipPanel::OnOk() {
    // Closing has to come before the callback. A callback that calls ShowTips activates the dialog
    // again, and a close after it would hide the new question.
    close();
    // A copy: the callback may ask a new question, which replaces the stored callbacks.
    if (Callback call = m_ok) call();
}

void UpdateTipPanel::OnCancel() {
    close();
    // Copied for the same reason as in OnOk; an empty callback leaves the press with closing as
    // its only effect.
    if (Callback call = m_cancel) call();
}

}  // namespace fern::host::Game
