#include "host/ui/UIBaseItem.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"

namespace fern::host::Game {

bool UIBaseItem::m_pause = false;

namespace {

std::vector<Graphic*> graphicsUnder(const SceneObject* object) {
    std::vector<Graphic*> out;
    if (!object) return out;
    for (Component* c : object->getComponentsInChildren(Graphic::staticType()))
        out.push_back(static_cast<Graphic*>(c));
    return out;
}

}  // namespace

RectTransform* UIBaseItem::RT() {
    if (!_rt && sceneObject()) _rt = sceneObject()->rectTransform();
    return _rt.get();
}

Transform* UIBaseItem::T() {
    if (!_t && sceneObject()) _t = sceneObject()->transform();
    return _t.get();
}

void UIBaseItem::start() {
    if (m_started) {
        reStartItem();
        return;
    }
    m_started = true;
    startItem();
}

void UIBaseItem::update() {
    if (m_pause) return;
    struct Ticking {
        bool& flag;
        explicit Ticking(bool& f) : flag(f) { flag = true; }
        ~Ticking() { flag = false; }
    } ticking{m_update};
    updateItem();
    // The running actions advance here, inside the tick, once the action system is in.
}

void UIBaseItem::InitGraphic(bool reset) {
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
    return graphics.front()->displayedColor().a;
}

void UIBaseItem::setAlpha(float a) {
    for (Graphic* g : graphicsUnder(sceneObject()))
        g->crossFadeAlpha(a, 0.0f, true);
}

void UIBaseItem::setColor(Color c) {
    if (m_graphics.empty()) InitGraphic(false);
    for (const Ref<Graphic>& g : m_graphics)
        if (g.alive()) g->crossFadeColor(c, 0.0f, true, true);
}

RectTransform* UIBaseItem::rectFor(const char* operation) {
    RectTransform* rt = RT();
    if (!rt)
        Log::warning(std::string("UIBaseItem.") + operation + ": '" +
                     (sceneObject() ? sceneObject()->name() : std::string()) + "' is not a UI object");
    return rt;
}

void UIBaseItem::setPosition(float x, float y) {
    if (RectTransform* rt = rectFor("setPosition")) rt->setAnchoredPosition({x, y});
}

void UIBaseItem::setScale(float x, float y, float z) {
    if (RectTransform* rt = RT()) {
        rt->setLocalScale({x, y, 0.0f});
    } else if (Transform* t = T()) {
        t->setLocalScale({x, y, z});
    }
}

void UIBaseItem::setWidth(float w) {
    if (RectTransform* rt = rectFor("setWidth")) rt->setSizeDelta({w, rt->rect().height});
}

void UIBaseItem::setHeight(float h) {
    if (RectTransform* rt = rectFor("setHeight")) rt->setSizeDelta({rt->rect().width, h});
}

void UIBaseItem::setSize(float w, float h) {
    if (RectTransform* rt = rectFor("setSize")) rt->setSizeDelta({w, h});
}

}  // namespace fern::host::Game
