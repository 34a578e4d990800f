#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace fern {
class Button;
class SceneObject;
class Text;
}  // namespace fern

namespace fern::host::Game {

// The update flow's dialog: a title, a note and either one OK button or an OK/cancel pair. It lives in the
// built-in template "UpdateTipPanel", shown as a panel on layer 1, and is hidden rather than removed between
// questions so the flow can ask again at once.
class UpdateTipPanel : public Component {
public:
    FERN_OBJECT(UpdateTipPanel, Component)

    using Callback = std::function<void()>;

    static constexpr const char* kPanelName = "UpdateTipPanel";
    static constexpr int kLayer = 1;

    // Shows the template's panel and returns its dialog (null, logged, when the template or the panel
    // manager cannot be had).
    static UpdateTipPanel* Show();
    static void Hide();

    // Without a cancel callback only the single button is shown, labelled `ok`.
    void ShowTips(const std::string& title, const std::string& note, const std::string& ok, Callback okCall,
                  const std::string& cancel = {}, Callback cancelCall = {});
    void AutoClose(bool b) { m_autoClose = b; }
    void OnOk();
    void OnCancel();

    void awake() override;
    void onDestroy() override;

    Ref<Text> m_title;
    Ref<Text> m_note;
    Ref<SceneObject> m_twoButtons;
    Ref<Button> m_okButton;
    Ref<Text> m_okText;
    Ref<Button> m_cancelButton;
    Ref<Text> m_cancelText;
    Ref<Button> m_singleOkButton;
    Ref<Text> m_singleOkText;
    bool m_autoClose = true;
    Callback m_ok;
    Callback m_cancel;

private:
    void close();
    int m_okListener = 0;
    int m_cancelListener = 0;
    int m_singleListener = 0;
};

}  // namespace fern::host::Game
