#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/PointerEventData.h"

namespace fern {

class Camera;
class Component;
class Engine;
class Graphic;
class SceneObject;

// Turns raw pointer input into the PointerHandler calls of the UI under the pointer, for one engine. Input
// sources queue raw input on the main thread whenever they have it; once per frame, before any component
// starts or updates, the system polls its sources and delivers everything queued, so handlers always run
// inside a frame. One event system is current at a time; create it after its engine and destroy it before.
//
// The element under a pointer is the front-most graphic there (GraphicRaycaster); graphics behind it are not
// reached. Each entry point goes to the nearest component, from that graphic's object up through its
// parents, that is enabled and overrides the entry (so a press on a button's label reaches the button):
//   - enter / exit when that element changes (exit to the old one first), also while pressed;
//   - down to the element under the press (the press target; the click handler there when nothing takes
//     down), which also fixes pressPosition and clickCount (presses on the same target within
//     kMultiClickSeconds count up);
//   - up always to the press target; click to the click handler found at the press when the release is over
//     that same handler and no drag began;
//   - once the pointer is farther than dragThreshold from the press position, the nearest component that
//     handlesDrag() gets beginDrag, then drag on every move and endDrag at the release. A drag cancels the
//     click, and a press target other than the drag target gets its up when the drag begins;
//   - cancel (the pointer or the focus is lost, or the press or drag target is destroyed or disabled): the
//     press target gets onCancel then up, the drag target endDrag. Destroyed components are never called.
// Every raw input clears `used`; once a handler sets it, the calls that would begin or go on with something
// for that input (enter, down, click, beginDrag, drag) are skipped, while those that end something begun
// earlier (exit, up, endDrag, cancel) still come, so no widget is left hovered, pressed or dragging. Only
// enabled components receive the calls that begin something; the endings reach disabled ones too.
// Pointers are independent of each other. A touch pointer is forgotten after its release or cancel (with an
// exit); the mouse pointer keeps hovering.
class EventSystem : public Object {
public:
    FERN_OBJECT(EventSystem, Object)

    static constexpr float kDefaultDragThreshold = 10.0f;
    static constexpr double kMultiClickSeconds = 0.3;

    // Reads the "drag_threshold" setting (pixels).
    explicit EventSystem(Engine& engine);
    ~EventSystem() override;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    static EventSystem* current();

    // Scripted input: queued, delivered at the next processing. Positions that are not finite are refused
    // with a warning.
    void queue(const PointerInput& input);
    void pointerDown(int id, Vector2 position, PointerButton button = PointerButton::Left);
    void pointerMove(int id, Vector2 position);
    void pointerUp(int id, Vector2 position, PointerButton button = PointerButton::Left);
    void pointerCancel(int id);
    void cancelAll();
    size_t queuedCount() const { return queue_.size(); }

    // Sources (the SDL pump) are polled at the start of every processing, in the order added, to queue their
    // input. Returns an id for removeSource.
    int addSource(std::function<void(EventSystem&)> source);
    void removeSource(int id);

    // Polls the sources and delivers what was queued before this call (input queued by a handler waits for
    // the next processing). The frame hook calls it; tests may call it between frames. Ignored when called
    // from inside a delivery.
    void process();

    float dragThreshold() const { return dragThreshold_; }
    // Negative or non-finite values are refused with a warning.
    void setDragThreshold(float pixels);

    // Whether the pointer (one currently known: a touch not yet released, or the mouse) is over a UI graphic
    // that takes pointers.
    bool isPointerOverUI(int id) const;
    // The same for any known pointer.
    bool isPointerOverUI() const;
    // The state of a known pointer (null for unknown ones), as its handlers last saw it.
    const PointerEventData* pointer(int id) const;

private:
    struct Pointer {
        PointerEventData data;
        bool pressed = false;
        Ref<Component> hover;
        Ref<Camera> hoverCamera;
        // Whether the press found a target (so that a target lost later cancels the press).
        bool hasPress = false;
        bool hasDrag = false;
        Ref<Component> press;
        Ref<Component> click;
        Ref<Component> drag;
        Ref<Camera> pressCamera;
        bool eligibleForClick = false;
    };
    struct ClickHistory {
        Ref<Component> target;
        double time = 0.0;
        int count = 0;
    };
    // Weak: a handler may destroy the graphic or the camera while the input is being delivered.
    struct Hit {
        Ref<Graphic> graphic;
        Ref<Camera> camera;
    };

    void handle(const PointerInput& input);
    void press(Pointer& p, const Hit& hit, PointerButton button);
    void move(Pointer& p);
    void release(Pointer& p, const Hit& hit);
    void cancelGesture(Pointer& p);
    void leave(Pointer& p);
    void updateHover(Pointer& p, const Hit& hit);
    // Cancels a press whose press or drag target was destroyed or disabled.
    void checkTargets(Pointer& p);
    void cancelPointer(int id);

    static Hit hitAt(Vector2 position);
    static void call(PointerHandler& handler, uint16_t entry, PointerEventData& data);
    static Component* handlerFor(const Hit& hit, uint16_t entries);
    static Component* dragHandlerFor(const Hit& hit);
    // Calls the entry on the target when it is alive (and, for beginnings, enabled), and on the other enabled
    // components of its object that react to it; false when the target was not called.
    static bool deliver(const Ref<Component>& target, uint16_t entry, PointerEventData& data, Camera* camera);

    Engine* engine_;
    EventSystem* previous_;
    int hookId_ = 0;
    float dragThreshold_ = kDefaultDragThreshold;
    std::vector<PointerInput> queue_;
    std::vector<std::pair<int, std::function<void(EventSystem&)>>> sources_;
    int nextSourceId_ = 1;
    std::map<int, Pointer> pointers_;
    std::map<int, ClickHistory> clicks_;
    bool processing_ = false;
};

}  // namespace fern
