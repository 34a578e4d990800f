/*
 * Shifts an element once by the gap between its keeper's rectangle and the screen edge. start()
 * finds the keeper and applies the shift if that keeper has already been processed; otherwise the
 * element waits for a later Excute() call. The process flag stops a second shift.
 */
#include "host/ui/BoundScreen.h"

#include "engine/core/Engine.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "host/ui/keepSize.h"

namespace fern::host {

void BoundScreen::start() {
    _t = transform();
    _rt = sceneObject()->rectTransform();
    Transform* parent = _t ? _t->parent() : nullptr;
    _prt = parent && parent->isRectTransform() ? static_cast<RectTransform*>(parent) : nullptr;
    // Without an editor to remember it, the nearest keeper above is looked up here.
    if (!m_parentKS && parent)
        if (Component* found = parent->sceneObject()->getComponentInParent(Game::keepSize::staticType()))
            m_parentKS = static_cast<Game::keepSize*>(found);
    if (!process && m_parentKS && m_parentKS->Processed()) Excute(m_parentKS.get());
}

void BoundScreen::Excute(Game::keepSize* ks) {
    if (process || !ks || m_boundType == Bound_None) return;
    const int handled = static_cast<int>(ks->m_scaleType) | static_cast<int>(ks->m_pos);
    // One shared bit is enough to leave: with handled = 3, a Bound_Left element stays put and
    // process stays false.
    if ((m_boundType & handled) != 0) return;
    // Set before the switch, so a value of several edges also counts as done.
    process = true;
    Engine* engine = Engine::current();
    Transform* t = transform();
    if (!engine || !t) return;
    const float W = static_cast<float>(engine->screen().width());
    const float H = static_cast<float>(engine->screen().height());
    Vector3 p = t->position();
    switch (m_boundType) {
        case Bound_Left:
            p.x -= ks->m_lt.x;
            break;
        case Bound_Right:
            // With W = 1080 and m_rb.x = 1000 the gap is 80, so an element at 900 moves to 980.
            p.x = p.x - ks->m_rb.x + W;
            break;
        case Bound_Up:
            p.y = p.y - ks->m_lt.y + H;
            break;
        case Bound_Down:
            p.y -= ks->m_rb.y;
            break;
        default:
            return;  // several edges at once: placed, not moved
    }
    t->setPosition(p);
}

}  // namespace fern::host
