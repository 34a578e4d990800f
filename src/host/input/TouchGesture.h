#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/PointerEventData.h"
#include "host/bridge/LuaHandleNode.h"
#include "host/input/Gesture.h"
#include "host/input/GestureRecognizer.h"
#include "host/input/GestureTemplate.h"

namespace fern {
class Asset;
}

namespace fern::host {

// Recognises the strokes drawn on its UI element: a press begins a stroke, drags add to it and the release
// ends it and matches it against the templates given with AddTemplate (gesture template assets of a bundle).
// The result is logged and handed to one script function as (template id, score), or ("", 0) when nothing
// matches. Scripts thus get what was drawn without reaching the gesture classes. One pointer at a time.
class TouchGesture : public Component, public PointerHandler {
public:
    FERN_OBJECT(TouchGesture, Component)

    void onDestroy() override;

    // Decodes a "gesturetemplate" asset; false (with a log line) for anything else.
    bool AddTemplate(const Asset& asset);
    void AddTemplate(std::shared_ptr<GestureTemplate> gestureTemplate);
    int TemplateCount() const { return static_cast<int>(templates_.size()); }
    float MaxMatchDistance() const { return maxMatchDistance_; }
    void SetMaxMatchDistance(float distance);

    bool RegistHandle(lua::LuaFunctionRef handle) { return m_handle.RegistHandle(std::move(handle), true); }
    void UnRegistHandle() { m_handle.UnRegistHandle(); }

    void onPointerDown(PointerEventData& event) override;
    void onDrag(PointerEventData& event) override;
    void onPointerUp(PointerEventData& event) override;
    void onCancel() override { drawing_ = false; }
    bool handlesDrag() const override { return true; }
    uint16_t pointerEntries() const override { return kDownEntry | kDragEntry | kUpEntry | kCancelEntry; }

    const Gesture& gesture() const { return gesture_; }

private:
    void rebuildRecognizer();

    LuaHandleNode m_handle;
    std::vector<std::shared_ptr<GestureTemplate>> templates_;
    std::unique_ptr<GestureRecognizer> recognizer_;
    float maxMatchDistance_ = GestureRecognizer::kDefaultMaxMatchDistance;
    Gesture gesture_;
    bool drawing_ = false;
    int pointerId_ = 0;
};

}  // namespace fern::host
