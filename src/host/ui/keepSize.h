#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace fern {
class RectTransform;
class Transform;
}  // namespace fern

namespace fern::host::Game {

// How a rectangle laid out for the 1280 x 720 design screen is scaled to the real screen. The values share
// the edge bits of posKeep (1 left, 2 right, 4 top, 8 bottom): WIDTH spans left and right, HEIGHT top and
// bottom.
enum class keepType { NORMAL = 0, WIDTH = 3, HEIGHT = 12, FILL_SCREEN = 15 };

// Where the scaled rectangle is pinned: edge bits 1 left, 2 right, 4 top, 8 bottom, 16 centred on the other
// axis, 32 centred on both.
enum class posKeep {
    NORMAL = 0,
    LEFT_TOP = 5,
    RIGHT_TOP = 6,
    LEFT_BOTTOM = 9,
    RIGHT_BOTTOM = 10,
    LEFT_MIDDLE = 17,
    RIGHT_MIDDLE = 18,
    MIDDLE_TOP = 20,
    MIDDLE_BOTTOM = 24,
    MIDDLE_MIDDLE = 32,
};

// Scales a UI rectangle from the design screen to the real one and pins it to one of nine screen positions,
// once before its first frame. It records the screen-pixel corners of the result (y up from the bottom of
// the screen), which the screen-bounding components below it use to reach the real screen edges.
class keepSize : public Component {
public:
    FERN_OBJECT(keepSize, Component)

    static constexpr int m_designWidth = 1280;
    static constexpr int m_designHeight = 720;

    void start() override;

    // Places the rectangle for the current screen size.
    void ReSize();
    bool Processed() const { return m_bProcessed; }
    RectTransform* RT();
    Transform* T();

    float disT(float posy) const { return posy - m_lt.y; }
    float disB(float posy) const { return posy - m_rb.y; }
    float disL(float posx) const { return posx - m_lt.x; }
    float disR(float posx) const { return posx - m_rb.x; }
    void debugpos() const;

    keepType m_scaleType = keepType::NORMAL;
    posKeep m_pos = posKeep::NORMAL;
    Vector2 m_lt;
    Vector2 m_rb;
    bool m_bProcessed = false;

private:
    Ref<RectTransform> _rt;
    Ref<Transform> _t;
};

}  // namespace fern::host::Game
