#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace fern {
class SceneObject;
class Text;
}  // namespace fern

namespace fern::host {

// A debug panel that collects up to five messages (the error reporter sends exception texts here), shows them
// stacked with numbered separators and copies everything collected to the clipboard, so a tester can paste
// the report. The most recently created panel receives ShowMessage.
class TopMsgPanel : public Component {
public:
    FERN_OBJECT(TopMsgPanel, Component)

    // Messages taken while the panel is open; later ones wait for close().
    static constexpr int kMaxMessages = 5;

    // Shows the message on the live panel; does nothing when no panel has been created.
    static void ShowMessage(std::string_view msg);
    static TopMsgPanel* instance() { return _instance.get(); }

    void close();

    void awake() override;

    Ref<Text> m_text;
    std::string m_msg;
    int m_count = 0;
    Ref<SceneObject> m_panel;

private:
    void show(std::string_view msg);

    static Ref<TopMsgPanel> _instance;
};

}  // namespace fern::host
