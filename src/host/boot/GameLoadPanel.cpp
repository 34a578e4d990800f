/*
 * Builds the loading screen and shows progress, a note and a version on it. awake() chooses the
 * stage picture and background from saved preferences, then hands the panel to the game manager.
 * The slider and the version label are made from templates only when a setter first needs them,
 * and each setter does nothing if its part cannot be made. onDestroy() takes the panel back from
 * the manager.
 */
#include "host/boot/GameLoadPanel.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteResources.h"
#include "engine/ui/Text.h"
#include "host/core/GameConfig.h"
#include "host/boot/GameManager.h"

namespace fern::host::Game {

namespace {

// Gives null when the root, the child or the component is missing, so callers check the result
// instead of the layout.
template <class T>
T* childComponent(Transform* root, std::string_view path) {
    Transform* child = root ? root->find(path) : nullptr;
    return child ? child->sceneObject()->getComponent<T>() : nullptr;
}

// The error text is dropped on purpose, and callers see only null, also when no engine is running.
Template* builtinTemplate(const std::string& name) {
    Engine* engine = Engine::current();
    if (!engine) return nullptr;
    std::string error;  // a missing template is an ordinary case here, not a warning
    return engine->resources().loadTemplate(name, &error);
}

}  // namespace

void GameLoadPanel::awake() {
    GameManager* manager = GameManager::Valied() ? GameManager::Instance() : nullptr;
    // A second live panel is only reported; it still builds itself and goes to the manager below.
    if (manager && manager->_loadPanel.alive() && manager->_loadPanel.get() != this)
        Log::error("GameLoadPanel is exited");

    const int raidType = Prefs::shared().getInt(kRaidTypeKey, 0);
    const int stageIndex = Prefs::shared().getInt(kStageIndexKey, 1);
    // At least 1, because the remainder below would otherwise divide by zero.
    int maxImages = std::max(1, GameConfig::fields().MAX_MAP_IMAGE_COUNT);
    // The remainder keeps C#'s sign rule, so a stage index of 0 or below still names a valid picture.
    int order = (stageIndex - 1) % maxImages;
    // With 10 pictures, stage 12 gives order 1 and so number 2, while stage 0 gives -1, which
    // becomes 9 and so number 10.
    if (order < 0) order += maxImages;
    const int image = GameConfig::GetStageIndex(order + 1);
    Log::info("=====================" + std::to_string(image));

    m_bg1 = childComponent<Image>(transform(), "back");
    m_bg2 = childComponent<Image>(transform(), "frount");

    // Without a template for this number the panel simply has no stage picture.
    if (Template* stage = builtinTemplate("Stage_" + std::to_string(image))) {
        std::string error;
        if (SceneObject* obj = instantiate(*stage, transform(), &error)) {
            obj->setName("Stage");
            obj->transform()->setLocalScale(Vector3(1, 1, 1));
            obj->transform()->setLocalPosition(Vector3(0, 0, 0));
            obj->transform()->setSiblingIndex(2);
            if (Transform* name = obj->transform()->find("stageName")) name->sceneObject()->setActive(false);
        } else {
            Log::error("GameLoadPanel: cannot make the stage picture: " + error);
        }
    }

    if (m_bg2) m_bg2->sceneObject()->setActive(false);
    if (m_bg1) {
        // A raid type above 0 uses one fixed background for all stages; the stage template above
        // still follows the stage number.
        const std::string picture =
            raidType > 0 ? "BgTextures/hard" : "BgTextures/map" + std::to_string(image);
        std::string error;
        Engine* engine = Engine::current();
        Sprite* sprite = nullptr;
        if (engine) {
            addSpriteResources(engine->resources());
            sprite = engine->resources().load<Sprite>(picture, &error);
        }
        // When the picture fails to load, the image keeps the sprite it had and is shown all the
        // same.
        if (sprite)
            m_bg1->setSprite(sprite);
        else
            Log::warning("GameLoadPanel: no picture " + picture + (error.empty() ? "" : ": " + error));
        m_bg1->sceneObject()->setActive(true);
    }

    // Comes last, so the manager receives a panel whose pictures are already set up.
    if (manager) manager->LoadPanel(this);
}

void GameLoadPanel::onDestroy() {
    if (GameManager::Valied()) {
        GameManager* manager = GameManager::Instance();
        // Only the panel the manager still holds clears the entry, so an old panel destroyed late
        // does not remove its successor.
        if (manager->_loadPanel.get() == this) manager->LoadPanel(nullptr);
    }
}

// Makes a named child of the panel from a template. A missing template gives null quietly, while
// one that exists but cannot be instantiated is logged.
SceneObject* GameLoadPanel::addPart(const std::string& templateName, const std::string& name, bool active) {
    Template* tmpl = builtinTemplate(templateName);
    if (!tmpl) return nullptr;
    std::string error;
    SceneObject* obj = instantiate(*tmpl, transform(), &error);
    if (!obj) {
        Log::error("GameLoadPanel: cannot make " + templateName + ": " + error);
        return nullptr;
    }
    obj->setName(name);
    obj->setActive(active);
    obj->transform()->setLocalScale(Vector3(1, 1, 1));
    return obj;
}

// True means that the slider object exists, not that its bar and note were found, so the setters
// check those separately. After a failure the next call tries again.
bool GameLoadPanel::ensureSlider() {
    if (m_slider.alive()) return true;
    SceneObject* obj = addPart("Slider", "Slider", true);
    if (!obj) return false;
    obj->transform()->setLocalPosition(Vector3(0, 0, 0));
    m_slider = obj;
    m_process = childComponent<Slider>(obj->transform(), "Slider");
    m_noteText = childComponent<Text>(obj->transform(), "note");
    return true;
}

bool GameLoadPanel::ensureVersion() {
    if (m_version.alive()) return true;
    // Made inactive, so no empty label shows before SetVersion() has a number.
    SceneObject* obj = addPart("Version", "Version", false);
    if (!obj) return false;
    if (RectTransform* rect = obj->rectTransform()) {
        Engine* engine = Engine::current();
        // Tall phones keep the label clear of the bottom edge's rounded corners and gesture bar.
        const bool tall = engine && engine->screen().height() > 2 * engine->screen().width();
        // Tall means higher than twice the width: 1080 by 2400 is raised by 80, 1080 by 1920 is
        // not.
        rect->setAnchoredPosition(tall ? Vector2(0, 80) : Vector2(0, 0));
    }
    m_version = obj;
    m_versionText = childComponent<Text>(obj->transform(), "text");
    return true;
}

void GameLoadPanel::SetProcess(float p) {
    if (!ensureSlider() || !m_process) return;
    // Only the lower end is clamped here: -0.5 becomes 0, and a value above 1 is passed on as it
    // is.
    m_process->setValue(std::max(p, 0.0f));
}

void GameLoadPanel::SetNote(const std::string& text) {
    if (!ensureSlider() || !m_noteText) return;
    m_noteText->setText(text);
}

// Version 0 means none: the text is emptied and the label hidden. 1234 shows as "resv:1234".
void GameLoadPanel::SetVersion(std::int64_t v) {
    if (!ensureVersion()) return;
    if (m_versionText) m_versionText->setText(v == 0 ? std::string() : "resv:" + std::to_string(v));
    // The label is made hidden and appears with the first version worth showing.
    m_version->setActive(v != 0);
}

}  // namespace fern::host::Game
