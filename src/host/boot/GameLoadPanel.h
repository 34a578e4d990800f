#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace fern {
class Image;
class SceneObject;
class Slider;
class Text;
}  // namespace fern

namespace fern::host::Game {

// The loading screen: the stage picture of where the player last was, a progress bar with a note line and
// the resource version. The game manager adds it to the shown "WorldBackground" panel; it registers itself
// there as the loading screen. The bar, the note and the version label come from their own templates the
// first time they are set, so a screen that never shows progress carries none.
class GameLoadPanel : public Component {
public:
    FERN_OBJECT(GameLoadPanel, Component)

    static constexpr const char* kRaidTypeKey = "_raid_type_";
    static constexpr const char* kStageIndexKey = "_stage_index_";

    // Negative values show an empty bar.
    void SetProcess(float p);
    void SetNote(const std::string& text);
    // 0 clears the label; any other value shows "resv:" and the number.
    void SetVersion(std::int64_t v);

    void awake() override;
    void onDestroy() override;

    Ref<Image> m_bg1;
    Ref<Image> m_bg2;
    Ref<Slider> m_process;
    Ref<Text> m_noteText;
    Ref<Text> m_versionText;

private:
    // Instantiates a built-in template under the screen; null when it is missing.
    SceneObject* addPart(const std::string& templateName, const std::string& name, bool active);
    bool ensureSlider();
    bool ensureVersion();

    Ref<SceneObject> m_slider;
    Ref<SceneObject> m_version;
};

}  // namespace fern::host::Game
