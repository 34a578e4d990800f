#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace fern {
class RectTransform;
class Transform;
}  // namespace fern

namespace fern::host {

namespace Game {
class keepSize;
}

// Pins a UI element to a real screen edge once its size keeper has placed itself: the keeper reports where
// its rectangle ended up on the screen, and the element moves by the distance between that rectangle's edge
// and the screen's. Edges the keeper already stretches or pins are left alone.
class BoundScreen : public Component {
public:
    FERN_OBJECT(BoundScreen, Component)

    // Edge bits, as the size keeper's types use them. A value of several bits marks the element placed
    // without moving it.
    enum BoundType { Bound_None = 0, Bound_Left = 1, Bound_Right = 2, Bound_Up = 4, Bound_Down = 8 };

    void start() override;

    // Moves the element for the keeper `ks` (once; nothing without a keeper or for an edge it handles).
    void Excute(Game::keepSize* ks);

    Ref<Game::keepSize> m_parentKS;
    int m_boundType = Bound_None;
    bool process = false;

private:
    Ref<RectTransform> _rt;
    Ref<Transform> _t;
    Ref<RectTransform> _prt;
};

}  // namespace fern::host
