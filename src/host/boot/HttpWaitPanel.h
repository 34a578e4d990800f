#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace fern {
class SceneObject;
}

namespace fern::host::Game {

// The overlay shown while a request is out: it blocks input at once, shows its spinner only when the wait
// lasts longer than half a second (so quick answers do not flash it), and gives up after five more seconds.
class HttpWaitPanel : public Component {
public:
    FERN_OBJECT(HttpWaitPanel, Component)

    static constexpr double kSpinnerDelay = 0.5;
    static constexpr double kGiveUpAfter = 5.0;

    void setText(const std::string& /*str*/) {}

    void onEnable() override;

    Ref<SceneObject> m_image;

private:
    Routine waitRoutine();
};

}  // namespace fern::host::Game
