/*
 * Queues raw pointer input and, once per frame, turns it into enter, exit, down, up, click, drag
 * and cancel calls on UI components. A frame hook runs process(), which polls the sources, takes
 * the queue, cancels presses whose targets were lost and passes each input to handle(). There a
 * raycast gives the hit, the hit gives the target components, and deliver() makes the calls. State
 * lives per pointer id and is held through weak refs, because any handler may destroy the
 * components involved. The methods that end a press or a hover therefore clear the pointer's state
 * before they call out.
 */
#include "engine/input/EventSystem.h"

#include <cmath>
#include <exception>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/FrameHooks.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"

namespace fern {

namespace {

// Systems form a chain: each constructor saves the former value in previous_ and takes its place,
// and the destructor puts it back.
EventSystem* currentSystem = nullptr;

// The calls that begin or go on with something: skipped once the event is used, and only for enabled
// components. The others end what was begun, so they always come.
constexpr uint16_t kBeginnings = kEnterEntry | kDownEntry | kClickEntry | kBeginDragEntry | kDragEntry;

// True for a target that is destroyed, disabled or on an inactive object. An empty ref counts as
// lost too, so callers test hasPress, hasDrag or dragging first.
bool lost(const Ref<Component>& target) {
    return !target.alive() || !target->isActiveAndEnabled();
}

bool finite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Clears the flag even when a handler throws, so the next frame still delivers.
struct ProcessingScope {
    bool& flag;
    explicit ProcessingScope(bool& f) : flag(f) { flag = true; }
    ~ProcessingScope() { flag = false; }
};

}  // namespace

EventSystem::EventSystem(Engine& engine) : Object("EventSystem"), engine_(&engine), previous_(currentSystem) {
    currentSystem = this;
    const Settings& settings = engine.settings();
    if (settings.has("drag_threshold")) {
        // The -1.0 fallback fails the range test below, so it leads to the warning and the default
        // threshold stays.
        double pixels = settings.getDouble("drag_threshold", -1.0);
        if (pixels >= 0.0 && std::isfinite(pixels))
            dragThreshold_ = static_cast<float>(pixels);
        else
            Log::warning("drag_threshold setting '" + settings.get("drag_threshold") +
                         "' is not a number of pixels (0 or more): using " + std::to_string(dragThreshold_));
    }
    // The hook captures this, so the destructor has to remove it before the members go away.
    hookId_ = FrameHooks::add([this] { process(); }, "input events");
}

EventSystem::~EventSystem() {
    FrameHooks::remove(hookId_);
    releaseObject(*this);
    // Restores the former system only while this one is still current; a system created later
    // stays current.
    if (currentSystem == this) currentSystem = previous_;
}

EventSystem* EventSystem::current() {
    return currentSystem;
}

void EventSystem::queue(const PointerInput& input) {
    // A cancel is exempt because handle() acts on it without reading its position.
    if (input.phase != PointerPhase::Cancel && !finite(input.position)) {
        Log::warning("pointer " + std::to_string(input.pointerId) +
                     " input at a position that is not a number: ignored");
        return;
    }
    queue_.push_back(input);
}

void EventSystem::pointerDown(int id, Vector2 position, PointerButton button) {
    queue({id, PointerPhase::Down, position, button});
}

void EventSystem::pointerMove(int id, Vector2 position) {
    queue({id, PointerPhase::Move, position, PointerButton::Left});
}

void EventSystem::pointerUp(int id, Vector2 position, PointerButton button) {
    queue({id, PointerPhase::Up, position, button});
}

void EventSystem::pointerCancel(int id) {
    queue({id, PointerPhase::Cancel, {}, PointerButton::Left});
}

void EventSystem::cancelAll() {
    // Goes through the queue like other input, so presses queued before it are delivered first and
    // then cancelled.
    pointerCancel(kAllPointers);
}

int EventSystem::addSource(std::function<void(EventSystem&)> source) {
    int id = nextSourceId_++;
    sources_.emplace_back(id, std::move(source));
    return id;
}

void EventSystem::removeSource(int id) {
    // Ids come from a counter and are not reused, so an old id matches nothing here. A source
    // removed while the sources are being polled is still called in that pass, which works on a
    // copy.
    std::erase_if(sources_, [id](const auto& s) { return s.first == id; });
}

void EventSystem::setDragThreshold(float pixels) {
    // Written as a negated >= so that NaN, for which every comparison is false, is refused along
    // with negative values.
    if (!(pixels >= 0.0f) || !std::isfinite(pixels)) {
        Log::warning("drag threshold must be a number of pixels, 0 or more: kept " +
                     std::to_string(dragThreshold_));
        return;
    }
    dragThreshold_ = pixels;
}

void EventSystem::process() {
    // A handler or source that calls process() returns here, so pointers_ and the batch do not
    // change under the loops below.
    if (processing_) return;
    ProcessingScope scope(processing_);
    auto sources = sources_;  // a source may add or remove sources
    for (auto& [id, source] : sources)
        source(*this);
    // Swapping the queue out leaves an empty one for handlers to add to, without disturbing the
    // loop over the batch.
    std::vector<PointerInput> batch = std::exchange(queue_, {});
    // Runs even when nothing was queued, so a press whose target was disabled since the last frame
    // is cancelled without waiting for input.
    for (auto& [id, p] : pointers_)
        checkTargets(p);
    for (const PointerInput& input : batch)
        handle(input);
}

void EventSystem::handle(const PointerInput& input) {
    if (input.phase == PointerPhase::Cancel) {
        if (input.pointerId != kAllPointers) {
            cancelPointer(input.pointerId);
            return;
        }
        // The ids are copied first because cancelPointer() erases touch entries from the map being
        // walked.
        std::vector<int> ids;
        for (const auto& [id, p] : pointers_)
            ids.push_back(id);
        for (int id : ids)
            cancelPointer(id);
        return;
    }

    auto [at, fresh] = pointers_.try_emplace(input.pointerId);
    Pointer& p = at->second;
    PointerEventData& d = p.data;
    // Cleared both before and after checkTargets(), since the cancel handlers it may call can set
    // the flag themselves.
    d.used = false;
    checkTargets(p);
    d.used = false;
    d.pointerId = input.pointerId;
    // A pointer seen for the first time has no earlier position, so its delta is zero. Otherwise a
    // pointer last at (100, 50) and now at (104, 47) gets (4, -3).
    d.delta = fresh ? Vector2{} : input.position - d.position;
    d.position = input.position;
    d.eventCamera = nullptr;
    // Looked up after checkTargets(), so the hit reflects what its cancel handlers changed in the
    // UI.
    Hit hit = hitAt(input.position);

    switch (input.phase) {
        case PointerPhase::Down:
            if (p.pressed) cancelGesture(p);  // its release never arrived
            // The handlers of the cancelled gesture may have set the flag, which would otherwise
            // suppress the new press.
            d.used = false;
            updateHover(p, hit);
            press(p, hit, input.button);
            break;
        case PointerPhase::Move:
            updateHover(p, hit);
            if (p.pressed) move(p);
            break;
        case PointerPhase::Up:
            // Only the button that began the press can release it.
            if (p.pressed && input.button == d.button) release(p, hit);
            if (input.pointerId == kMousePointerId) {
                updateHover(p, hit);
            } else {
                // The exit must come before the erase: p and d refer into the map entry and are
                // invalid afterwards.
                leave(p);
                pointers_.erase(at);
            }
            break;
        case PointerPhase::Cancel:
            break;
    }
}

// Fixes the targets for the whole gesture. All pointer state is written before the down call at
// the end, so the handler sees a complete press.
void EventSystem::press(Pointer& p, const Hit& hit, PointerButton button) {
    PointerEventData& d = p.data;
    p.pressed = true;
    d.button = button;
    d.pressPosition = d.position;
    d.delta = {};
    d.dragging = false;
    p.eligibleForClick = true;
    p.pressCamera = hit.camera;

    Component* down = nullptr;
    Component* click = nullptr;
    Component* drag = nullptr;
    // An enter handler may already have used this input. The press is then recorded without
    // targets, so its release delivers no up or click.
    if (!d.used) {
        down = handlerFor(hit, kDownEntry);
        click = handlerFor(hit, kClickEntry);
        drag = dragHandlerFor(hit);
    }
    Component* target = down ? down : click;
    p.press = target;
    p.click = click;
    p.drag = drag;
    p.hasPress = target != nullptr;
    p.hasDrag = drag != nullptr;

    ClickHistory& history = clicks_[d.pointerId];
    double now = engine_->time().exactUnscaledTime();
    // Time is measured from the previous press, not the first. Presses on one target at 1.00, 1.25
    // and 1.50 s count 1, 2, 3; another at 1.90 s is 0.4 s later, over the 0.3 s limit, and counts
    // 1. The history is kept apart from the pointer, so it outlives a touch that is forgotten
    // between taps.
    if (target && history.target.get() == target && now - history.time <= kMultiClickSeconds)
        ++history.count;
    else
        history.count = 1;
    history.target = target;
    history.time = now;
    d.clickCount = history.count;

    if (p.hasPress) deliver(p.press, kDownEntry, d, p.pressCamera.get());
}

void EventSystem::move(Pointer& p) {
    PointerEventData& d = p.data;
    Camera* camera = p.pressCamera.get();
    // Compares squared lengths. With a threshold of 10, an offset of (8, 6) gives 100, which is
    // not above 100, while (8, 7) gives 113 and starts the drag.
    if (!d.dragging && p.hasDrag && !d.used &&
        (d.position - d.pressPosition).sqrMagnitude() > dragThreshold_ * dragThreshold_) {
        d.dragging = true;
        p.eligibleForClick = false;
        deliver(p.drag, kBeginDragEntry, d, camera);
        // The drag owns the pointer from here: a press target of its own lets go now.
        if (p.hasPress && p.press.get() != p.drag.get()) {
            // Emptying p.press and hasPress keeps the release from sending a second up, and the
            // loss of this component no longer cancels the drag.
            Ref<Component> letGo = std::exchange(p.press, nullptr);
            p.hasPress = false;
            deliver(letGo, kUpEntry, d, p.pressCamera.get());
        }
    }
    // The move that starts a drag also delivers its first drag call, unless a handler used the
    // input. The camera ref is read again because handlers have run since the top of the method.
    if (d.dragging && !d.used) deliver(p.drag, kDragEntry, d, p.pressCamera.get());
}

void EventSystem::release(Pointer& p, const Hit& hit) {
    PointerEventData& d = p.data;
    // Found before any handler runs: the handlers may change what lies under the pointer.
    Ref<Component> clickUnder = handlerFor(hit, kClickEntry);
    // State moves into locals and the pointer is reset before any call, so the handlers run with
    // the press already closed. The calls then go up, click, end of drag.
    Ref<Component> press = std::exchange(p.press, nullptr);
    Ref<Component> click = std::exchange(p.click, nullptr);
    Ref<Component> drag = std::exchange(p.drag, nullptr);
    Ref<Camera> camera = std::exchange(p.pressCamera, nullptr);
    bool hadPress = p.hasPress;
    bool eligible = p.eligibleForClick;
    p.pressed = false;
    p.hasPress = false;
    p.hasDrag = false;
    p.eligibleForClick = false;

    if (hadPress) deliver(press, kUpEntry, d, camera.get());
    // The up handler can still prevent the click by using the input or destroying the click
    // target. The alive test also keeps two empty refs from comparing as a match.
    if (eligible && !d.used && click.alive() && click == clickUnder)
        deliver(click, kClickEntry, d, camera.get());
    // The flag stays set through the up call, so that handler can tell that a drag is ending.
    if (d.dragging) {
        deliver(drag, kEndDragEntry, d, camera.get());
        d.dragging = false;
    }
}

void EventSystem::cancelGesture(Pointer& p) {
    if (!p.pressed) return;
    PointerEventData& d = p.data;
    Ref<Component> press = std::exchange(p.press, nullptr);
    Ref<Component> drag = std::exchange(p.drag, nullptr);
    p.click = nullptr;
    Ref<Camera> camera = std::exchange(p.pressCamera, nullptr);
    bool hadPress = p.hasPress;
    bool dragging = d.dragging;
    p.pressed = false;
    p.hasPress = false;
    p.hasDrag = false;
    p.eligibleForClick = false;

    // A press target let go when the drag began has hasPress cleared, so it gets neither call
    // here.
    if (hadPress) {
        deliver(press, kCancelEntry, d, camera.get());
        deliver(press, kUpEntry, d, camera.get());
    }
    if (dragging) deliver(drag, kEndDragEntry, d, camera.get());
    d.dragging = false;
}

void EventSystem::leave(Pointer& p) {
    // With nothing hovered, or a destroyed element, deliver() finds no target and the call does
    // nothing.
    Ref<Component> old = std::exchange(p.hover, nullptr);
    Ref<Camera> camera = std::exchange(p.hoverCamera, nullptr);
    deliver(old, kExitEntry, p.data, camera.get());
}

void EventSystem::updateHover(Pointer& p, const Hit& hit) {
    // Either entry is enough, so a component that only reacts to exit is tracked as hovered too.
    Ref<Component> target = handlerFor(hit, kEnterEntry | kExitEntry);
    if (p.hover.alive() && p.hover == target) return;
    if (!target && !p.hover.alive()) {
        p.hover = nullptr;
        return;
    }
    leave(p);
    // A used input still ends the old hover but starts no new one. The hover stays empty, so the
    // next unused input over the element enters it.
    if (!target || p.data.used) return;
    p.hover = target;
    p.hoverCamera = hit.camera;
    // An exit handler may have destroyed or disabled the new element: then it is not hovered.
    if (!deliver(p.hover, kEnterEntry, p.data, hit.camera.get())) {
        p.hover = nullptr;
        p.hoverCamera = nullptr;
    }
}

void EventSystem::checkTargets(Pointer& p) {
    if (!p.pressed) return;
    // Must come before the test below: losing a drag target that has not begun to drag only drops
    // the drag, while losing one in mid-drag cancels the whole gesture.
    if (p.hasDrag && !p.data.dragging && lost(p.drag)) {
        // Not dragging yet: the press goes on without a drag.
        p.hasDrag = false;
        p.drag = nullptr;
    }
    if ((p.hasPress && lost(p.press)) || (p.data.dragging && lost(p.drag))) {
        p.data.used = false;
        cancelGesture(p);
    }
}

void EventSystem::cancelPointer(int id) {
    auto at = pointers_.find(id);
    if (at == pointers_.end()) return;
    at->second.data.used = false;
    cancelGesture(at->second);
    leave(at->second);
    // The mouse entry stays, with its last position and no hover or press.
    if (id != kMousePointerId) pointers_.erase(at);
}

bool EventSystem::isPointerOverUI(int id) const {
    auto at = pointers_.find(id);
    // Raycasts again at the last delivered position, so the answer follows UI that moved under a
    // resting pointer. Input still in the queue is not counted.
    return at != pointers_.end() && hitAt(at->second.data.position).graphic;
}

bool EventSystem::isPointerOverUI() const {
    for (const auto& [id, p] : pointers_)
        if (hitAt(p.data.position).graphic) return true;
    return false;
}

const PointerEventData* EventSystem::pointer(int id) const {
    auto at = pointers_.find(id);
    // Points into the map entry, so it is valid only until that pointer is erased; a touch goes at
    // its release or cancel.
    return at == pointers_.end() ? nullptr : &at->second.data;
}

EventSystem::Hit EventSystem::hitAt(Vector2 position) {
    std::vector<Graphic*> hits = GraphicRaycaster::raycast(position);
    if (hits.empty()) return {};
    Graphic* front = hits.front();
    Canvas* canvas = front->canvas();
    // A graphic without a canvas still counts as a hit, with no camera.
    return {front, canvas ? GraphicRaycaster::eventCamera(*canvas) : nullptr};
}

namespace {

// The first enabled pointer handler that `takes`, on the hit graphic's object or the nearest ancestor with
// one.
template <class Takes>
Component* nearestHandler(Graphic* graphic, Takes takes) {
    if (!graphic || graphic->isDestroyed()) return nullptr;
    for (Transform* t = graphic->transform(); t; t = t->parent()) {
        SceneObject* object = t->sceneObject();
        for (size_t i = 0; i < object->componentCount(); ++i) {
            Component* c = object->componentAt(i);
            // Disabled handlers are passed over rather than blocking, so the search goes on to
            // later components and then to the parents.
            if (!c || c->isDestroyed() || !c->isActiveAndEnabled()) continue;
            auto* handler = dynamic_cast<PointerHandler*>(c);
            if (handler && takes(*handler)) return c;
        }
    }
    return nullptr;
}

}  // namespace

Component* EventSystem::handlerFor(const Hit& hit, uint16_t entries) {
    return nearestHandler(hit.graphic.get(),
                          [entries](const PointerHandler& h) { return (h.pointerEntries() & entries) != 0; });
}

Component* EventSystem::dragHandlerFor(const Hit& hit) {
    // Searched apart from the press, so the two targets can differ: a press can go to a button
    // while the drag goes to a list that contains it.
    return nearestHandler(hit.graphic.get(), [](const PointerHandler& h) { return h.handlesDrag(); });
}

void EventSystem::call(PointerHandler& handler, uint16_t entry, PointerEventData& data) {
    // Expects exactly one entry bit; a combined mask matches no case and calls nothing.
    switch (entry) {
        case kEnterEntry:
            handler.onPointerEnter(data);
            break;
        case kExitEntry:
            handler.onPointerExit(data);
            break;
        case kDownEntry:
            handler.onPointerDown(data);
            break;
        case kUpEntry:
            handler.onPointerUp(data);
            break;
        case kClickEntry:
            handler.onPointerClick(data);
            break;
        case kBeginDragEntry:
            handler.onBeginDrag(data);
            break;
        case kDragEntry:
            handler.onDrag(data);
            break;
        case kEndDragEntry:
            handler.onEndDrag(data);
            break;
        case kCancelEntry:
            handler.onCancel();
            break;
        default:
            break;
    }
}

// Being true means the target passed the checks below, even if its handler then threw;
// updateHover() relies on this to keep or drop the hover. The used flag is not read here, so
// callers test it, and one receiver setting it does not stop the others.
bool EventSystem::deliver(const Ref<Component>& target, uint16_t entry, PointerEventData& data,
                          Camera* camera) {
    Component* c = target.get();
    if (!c || c->isDestroyed()) return false;
    if ((entry & kBeginnings) && !c->isActiveAndEnabled()) return false;
    if (!dynamic_cast<PointerHandler*>(c)) return false;
    // The event goes to the target's object: every enabled component there that reacts to the entry hears it,
    // in component order, so a press effect beside a button sees the press the button takes. The target
    // itself also hears the endings of what it began after being disabled. Collected first: handlers may add,
    // remove or destroy components.
    std::vector<Ref<Component>> receivers;
    SceneObject* object = c->sceneObject();
    for (size_t i = 0; object && i < object->componentCount(); ++i) {
        Component* other = object->componentAt(i);
        // The target is added without checking its entries, since a click handler can stand in as
        // press target without reacting to down.
        if (other == c) {
            receivers.emplace_back(c);
            continue;
        }
        auto* handler = dynamic_cast<PointerHandler*>(other);
        if (handler && !other->isDestroyed() && other->isActiveAndEnabled() &&
            (handler->pointerEntries() & entry))
            receivers.emplace_back(other);
    }
    if (receivers.empty()) receivers.emplace_back(c);
    data.eventCamera = camera;
    for (const Ref<Component>& receiver : receivers) {
        Component* r = receiver.get();
        // Checked again for each receiver, because an earlier one may have destroyed or disabled
        // it. The target is exempt from the enabled test so that endings reach it.
        if (!r || r->isDestroyed() || (r != c && !r->isActiveAndEnabled())) continue;
        // A handler that fails (a script's click listener raising, say) is logged like a failing frame call,
        // and the event goes on to the other receivers and the frame to its end.
        const std::string_view type = r->type().name;
        // The type name is read before the call, since the handler may destroy its own component
        // and the catch blocks still need the name.
        try {
            call(*dynamic_cast<PointerHandler*>(r), entry, data);
        } catch (const std::exception& e) {
            Log::exception("pointer event of " + std::string(type) + " threw: " + e.what(), "");
        } catch (...) {
            Log::exception("pointer event of " + std::string(type) + " threw", "");
        }
    }
    return true;
}

}  // namespace fern
