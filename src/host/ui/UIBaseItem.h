#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "host/actions/AcAction.h"

namespace fern {
class Graphic;
class RectTransform;
class Transform;
}  // namespace fern

namespace fern::host::Game {

// The kind of a UI element wrapper.
enum class UIType { none = 0, baseItem = 1, image = 2, label = 3, complexLabel = 4 };

// The script-facing wrapper of one UI element: moves, sizes, tints, fades and shows or hides it, and hosts
// the timed actions that run on it. Subclasses hook in through the overridable entries (start, restart,
// per-frame work); the base versions of those do nothing.
//
// Per frame, unless the shared pause flag is set: m_update is raised, updateItem() runs, the running actions
// advance, and m_update drops again. The action lists are the action system's: it runs, stops and ticks the
// actions kept in them.
class UIBaseItem : public Component {
public:
    FERN_OBJECT(UIBaseItem, Component)

    // Freezes the per-frame work of every element while set.
    static bool m_pause;

    virtual UIType uiType() const { return UIType::baseItem; }
    void awake() override {}
    // Before the first frame: reStartItem() when the element has started before, else startItem().
    void start() override;
    // Fills m_graphics with every graphic under the element (its own included) when `reset` is set or the
    // cache is empty.
    virtual void InitGraphic(bool reset = false);
    virtual void startItem() {}
    virtual void reStartItem() {}
    // Activates or deactivates the element's scene object; isVisible is its own active flag.
    virtual void setVisible(bool b);
    virtual bool isVisible() const;
    void update() override;
    virtual void updateItem() {}
    // The colour alpha of the first graphic under the element (its own first); 1 without graphics. The fades
    // of setAlpha and setColor work on the renderer tint, so they do not show here: scripts read the alpha
    // the element was designed or coloured with.
    virtual float getAlpha() const;
    // Fades every graphic under the element (looked up anew) to `a` at once, ignoring the time scale.
    virtual void setAlpha(float a);
    // Fades every cached graphic to `c`, alpha included, at once, ignoring the time scale.
    virtual void setColor(Color c);

    // The action host. runAction starts the action on this element's object at once; it takes its first
    // time step in the next tick. Inside a tick, started actions join the running list at the end of the tick
    // and stopped ones leave it then, without OnExit; outside a tick a stop removes the action and calls its
    // OnExit. removeAllAction inside a tick stops the running actions (not those started in the same tick).
    // Null actions are ignored.
    void runAction(std::shared_ptr<AcAction> action);
    void stopAction(const std::shared_ptr<AcAction>& action);
    void removeAllAction();
    // Without an action: whether any action is running; else whether this one is.
    bool runningAction(const AcAction* action = nullptr) const;
    // Freezes (false) or thaws every running action.
    void setAllActionActivity(bool b);
    // Exits every action.
    void onDestroy() override;

    // The element's rectangle transform (null unless a UI object) and transform, looked up once.
    RectTransform* RT();
    Transform* T();

    // Anchored position; the element must be a UI object.
    void setPosition(float x, float y);
    // On a UI object the z scale is set to 0 (the element is flat); elsewhere it is z.
    void setScale(float x, float y, float z = 1.0f);
    // Size delta, keeping the other side at the current rect's size.
    void setWidth(float w);
    void setHeight(float h);
    void setSize(float w, float h);

    bool m_update = false;
    // The running actions, those to drop at the end of the running tick, and those started during it.
    std::vector<std::shared_ptr<AcAction>> m_actions;
    std::vector<std::shared_ptr<AcAction>> m_actionsDel;
    std::vector<std::shared_ptr<AcAction>> m_actionsAdd;
    std::vector<Ref<Graphic>> m_graphics;
    bool m_started = false;

private:
    // One time step of every running action; false when a step destroyed this element.
    bool tickActions();
    // Logs why a size or position call has nothing to act on; null when the element is not a UI object.
    RectTransform* rectFor(const char* operation);

    Ref<RectTransform> _rt;
    Ref<Transform> _t;
};

}  // namespace fern::host::Game
