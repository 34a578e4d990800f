#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTestSupport.h"

namespace fern::test {

// Records every pointer call it gets as "<object name> <entry>" into a shared list; `react` runs after the
// record (to destroy things, mark the event used, ...).
class Recorder : public Component, public PointerHandler {
public:
    FERN_OBJECT(Recorder, Component)

    std::vector<std::string>* calls = nullptr;
    bool drags = false;
    std::function<void(const std::string& entry, PointerEventData& event)> react;
    // The last event seen, copied.
    PointerEventData last;

    void onPointerEnter(PointerEventData& e) override { note("enter", e); }
    void onPointerExit(PointerEventData& e) override { note("exit", e); }
    void onPointerDown(PointerEventData& e) override { note("down", e); }
    void onPointerUp(PointerEventData& e) override { note("up", e); }
    void onPointerClick(PointerEventData& e) override { note("click", e); }
    void onBeginDrag(PointerEventData& e) override { note("beginDrag", e); }
    void onDrag(PointerEventData& e) override { note("drag", e); }
    void onEndDrag(PointerEventData& e) override { note("endDrag", e); }
    void onCancel() override {
        PointerEventData none;
        note("cancel", none);
    }
    bool handlesDrag() const override { return drags; }
    uint16_t pointerEntries() const override {
        return kEnterEntry | kExitEntry | kDownEntry | kUpEntry | kClickEntry | kBeginDragEntry | kDragEntry |
               kEndDragEntry | kCancelEntry;
    }

private:
    void note(const std::string& entry, PointerEventData& e) {
        last = e;
        if (calls) calls->push_back(sceneObject()->name() + " " + entry);
        // A copy: the reaction may destroy this component.
        if (auto r = react) r(entry, e);
    }
};

// The UI fixture with an event system and an overlay canvas over the 1000 x 500 screen. Input goes in through
// the scripted API and is delivered by stepping a frame, as in the running application.
class InputTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        events = std::make_unique<EventSystem>(*engine);
        canvas = overlayCanvas();
    }
    void TearDown() override {
        events.reset();
        UiTest::TearDown();
    }

    // A raycast-target panel (an Image) with a Recorder on it.
    Recorder* panel(const char* name, SceneObject* parent, Vector2 size, Vector2 position = {}) {
        SceneObject* object = uiObject(name, parent ? parent : canvas->sceneObject(), size, position);
        object->addComponent<Image>();
        auto* recorder = object->addComponent<Recorder>();
        recorder->calls = &calls;
        return recorder;
    }

    void frame() { engine->step(1.0 / 60.0); }
    void down(Vector2 at, int id = 0) {
        events->pointerDown(id, at);
        frame();
    }
    void move(Vector2 to, int id = 0) {
        events->pointerMove(id, to);
        frame();
    }
    void up(Vector2 at, int id = 0) {
        events->pointerUp(id, at);
        frame();
    }
    void tap(Vector2 at, int id = 0) {
        events->pointerDown(id, at);
        events->pointerUp(id, at);
        frame();
    }
    std::vector<std::string> takeCalls() { return std::exchange(calls, {}); }

    std::unique_ptr<EventSystem> events;
    Canvas* canvas = nullptr;
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

}  // namespace fern::test
