/*
 * Drives a progress bar and two text lines, hiding them at first and showing each one when it is
 * set. Parts that a template leaves unset are skipped.
 */
#include "host/boot/UpdatePanel.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace fern::host::Game {

void UpdatePanel::awake() {
    if (m_process) {
        // Resets the bar without telling its listeners, since this is no real progress.
        m_process->setValueWithoutNotify(0);
        m_process->sceneObject()->setActive(false);
    }
    for (Text* text : {m_noteText.get(), m_versionText.get()}) {
        if (!text) continue;
        text->setText({});
        text->sceneObject()->setActive(false);
    }
}

void UpdatePanel::SetProcess(float a) {
    if (!m_process) return;
    // 0 still shows an empty bar; -1 hides it and leaves its last value untouched.
    const bool shown = a >= 0;
    if (shown) m_process->setValue(a);
    m_process->sceneObject()->setActive(shown);
}

void UpdatePanel::SetNote(const std::string& text) {
    if (!m_noteText) return;
    m_noteText->sceneObject()->setActive(true);
    m_noteText->setText(text);
}

void UpdatePanel::SetVersion(const std::string& text) {
    if (!m_versionText) return;
    m_versionText->sceneObject()->setActive(true);
    m_versionText->setText(text);
}

}  // namespace fern::host::Game
