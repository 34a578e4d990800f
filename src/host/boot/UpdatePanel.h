#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace fern {
class Slider;
class Text;
}  // namespace fern

namespace fern::host::Game {

// A plain progress panel for screens other than the start-up loading screen: everything starts hidden and
// each part appears when it is first given something to show.
class UpdatePanel : public Component {
public:
    FERN_OBJECT(UpdatePanel, Component)

    // Shows the bar at `a` when it is 0 or more, hides it otherwise.
    void SetProcess(float a);
    void SetNote(const std::string& text);
    void SetVersion(const std::string& text);

    void awake() override;

    Ref<Slider> m_process;
    Ref<Text> m_noteText;
    Ref<Text> m_versionText;
};

}  // namespace fern::host::Game
