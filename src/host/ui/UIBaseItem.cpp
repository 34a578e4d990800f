/*
 * Runs one UI element: its start and restart, its per-frame work, its timed actions, and its look
 * and placement. The action methods share m_update: while a tick steps the actions, starts and
 * stops go to side lists, and tickActions applies them after the last step, so the list being
 * walked does not change. Actions can run scripts that destroy the element, so update, runAction
 * and tickActions hold a Ref to it and test that before touching members again.
 */
#include "host/ui/UIBaseItem.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"

namespace fern::host::Game {

// One flag for all elements; it stops update only, so actions can still be started and stopped
// while it is set.
bool UIBaseItem::m_pause = false;

namespace {

// Compares by address: two actions with equal settings are still different actions.
bool holds(const std::vector<std::shared_ptr<AcAction>>& list, const AcAction* action) {
    for (const auto& a : list)
        if (a.get() == action) return true;
    return false;
}

// Erases one entry at most and does nothing when the action is not in the list.
void removeFirst(std::vector<std::shared_ptr<AcAction>>& list, const AcAction* action) {
    auto it = std::find_if(list.begin(), list.end(), [action](const auto& a) { return a.get() == action; });
    if (it != list.end()) list.erase(it);
}

std::vector<Graphic*> graphicsUnder(const SceneObject* object) {
    std::vector<Graphic*> out;
    if (!object) return out;
    for (Component* c : object->getComponentsInChildren(Graphic::staticType()))
        out.push_back(static_cast<Graphic*>(c));
    return out;
}

}  // namespace

RectTransform* UIBaseItem::RT() {
    // The result is kept once found; while it is null, each call looks again.
    if (!_rt && sceneObject()) _rt = sceneObject()->rectTransform();
    return _rt.get();
}

Transform* UIBaseItem::T() {
    if (!_t && sceneObject()) _t = sceneObject()->transform();
    return _t.get();
}

void UIBaseItem::start() {
    // The flag is set before startItem runs, so a later start takes the restart path instead of
    // repeating the first set-up.
    if (m_started) {
        reStartItem();
        return;
    }
    m_started = true;
    startItem();
}

void UIBaseItem::update() {
    if (m_pause) return;
    // The element's own work and its actions may destroy it at once (a script's DestroyImmediate): from then
    // on nothing of it may be touched.
    Ref<UIBaseItem> self(this);
    m_update = true;
    updateItem();
    if (!self || !tickActions()) return;
    m_update = false;
}

void UIBaseItem::onDestroy() {
    removeAllAction();
}

void UIBaseItem::runAction(std::shared_ptr<AcAction> action) {
    if (!action) return;
    // Starting an action may call a script at once (an instant call-back), and the script may destroy this
    // element or the whole scene.
    Ref<UIBaseItem> self(this);
    // The action is started before it enters a list, so a newly given action is not yet reported
    // by runningAction during its own start.
    action->runWidthTarget(sceneObject());
    if (!self) return;
    (m_update ? m_actionsAdd : m_actions).push_back(std::move(action));
}

void UIBaseItem::stopAction(const std::shared_ptr<AcAction>& action) {
    if (!action) return;
    // Inside a tick the stop is only noted, because erasing here would shift the entries that
    // tickActions is walking by index.
    if (m_update) {
        m_actionsDel.push_back(action);
        return;
    }
    removeFirst(m_actions, action.get());
    action->OnExit();
}

void UIBaseItem::removeAllAction() {
    if (m_update) {
        // With m_update set, stopAction only appends to m_actionsDel, so m_actions keeps its
        // length during this loop.
        for (size_t i = 0; i < m_actions.size(); ++i)
            stopAction(m_actions[i]);
        return;
    }
    // Taken out of the lists first: nothing an exit does can reach lists that are being emptied.
    std::vector<std::shared_ptr<AcAction>> running = std::move(m_actions), dropped = std::move(m_actionsDel),
                                           added = std::move(m_actionsAdd);
    m_actions.clear();
    m_actionsDel.clear();
    m_actionsAdd.clear();
    for (const auto& a : running)
        a->OnExit();
    for (const auto& a : dropped)
        a->OnExit();
    for (const auto& a : added)
        a->OnExit();
}

bool UIBaseItem::runningAction(const AcAction* action) const {
    if (!action) return !m_actions.empty();
    return holds(m_actions, action);
}

void UIBaseItem::setAllActionActivity(bool b) {
    for (const auto& a : m_actions)
        a->setActive(b);
}

bool UIBaseItem::tickActions() {
    Ref<UIBaseItem> self(this);
    m_actionsDel.clear();
    m_actionsAdd.clear();
    for (size_t i = 0; i < m_actions.size(); ++i) {
        AcAction* raw = m_actions[i].get();
        // An action stopped by an earlier step of this tick is not stepped again. With A, B and C
        // running, if A stops B, then B is skipped, C still steps, and the list ends as A and C.
        if (holds(m_actionsDel, raw)) continue;
        // Held for the step: what it calls may stop it, clear the lists or destroy this element.
        std::shared_ptr<AcAction> action = m_actions[i];
        action->update();
        // The element is gone, and its lists with it, so the loop must end without reading a
        // member.
        if (!self) return false;
        if (action->finish()) m_actionsDel.push_back(std::move(action));
    }
    // Removal comes before the append, so a running action that a step stops and then starts again
    // loses its old entry and stays in the list through the new one.
    for (const auto& gone : m_actionsDel)
        removeFirst(m_actions, gone.get());
    m_actions.insert(m_actions.end(), m_actionsAdd.begin(), m_actionsAdd.end());
    return true;
}

void UIBaseItem::InitGraphic(bool reset) {
    // A filled cache is kept unless a reset is asked for; an empty one is scanned again each time.
    if (!reset && !m_graphics.empty()) return;
    m_graphics.clear();
    for (Graphic* g : graphicsUnder(sceneObject()))
        m_graphics.emplace_back(g);
}

void UIBaseItem::setVisible(bool b) {
    if (sceneObject()) sceneObject()->setActive(b);
}

bool UIBaseItem::isVisible() const {
    return sceneObject() && sceneObject()->activeSelf();
}

float UIBaseItem::getAlpha() const {
    std::vector<Graphic*> graphics = graphicsUnder(sceneObject());
    if (graphics.empty()) return 1.0f;
    return graphics.front()->color().a;
}

void UIBaseItem::setAlpha(float a) {
    // Scans afresh, so graphics added since the cache was filled fade too.
    for (Graphic* g : graphicsUnder(sceneObject()))
        g->crossFadeAlpha(a, 0.0f, true);
}

void UIBaseItem::setColor(Color c) {
    // Works on the cache: graphics added later keep their colour until InitGraphic(true) runs, and
    // those destroyed since are skipped by the alive test.
    if (m_graphics.empty()) InitGraphic(false);
    for (const Ref<Graphic>& g : m_graphics)
        if (g.alive()) g->crossFadeColor(c, 0.0f, true, true);
}

RectTransform* UIBaseItem::rectFor(const char* operation) {
    RectTransform* rt = RT();
    // The object may be missing as well, in which case the warning shows an empty name.
    if (!rt)
        Log::warning(std::string("UIBaseItem.") + operation + ": '" +
                     (sceneObject() ? sceneObject()->name() : std::string()) + "' is not a UI object");
    return rt;
}

void UIBaseItem::setPosition(float x, float y) {
    if (RectTransform* rt = rectFor("setPosition")) rt->setAnchoredPosition({x, y});
}

void UIBaseItem::setScale(float x, float y, float z) {
    // Uses RT() and not rectFor, since a plain transform is a valid target here and deserves no
    // warning.
    if (RectTransform* rt = RT()) {
        rt->setLocalScale({x, y, 0.0f});
    } else if (Transform* t = T()) {
        t->setLocalScale({x, y, z});
    }
}

void UIBaseItem::setWidth(float w) {
    // For a rect of 200 by 80, setWidth(120) writes a size delta of 120 by 80.
    if (RectTransform* rt = rectFor("setWidth")) rt->setSizeDelta({w, rt->rect().height});
}

void UIBaseItem::setHeight(float h) {
    if (RectTransform* rt = rectFor("setHeight")) rt->setSizeDelta({rt->rect().width, h});
}

void UIBaseItem::setSize(float w, float h) {
    if (RectTransform* rt = rectFor("setSize")) rt->setSizeDelta({w, h});
}

}  // namespace fern::host::Game
