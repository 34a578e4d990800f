#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/render/LineRenderer.h"
#include "host/input/LineRenderBehaviour.h"

namespace fern::host {

// The drawings of DrawLineBehaviour that follow transforms. Each remembers what it last drew from, so a frame
// in which nothing moved costs a few comparisons per drawing.

// A line between two transforms.
struct TLineNode {
    Ref<Transform> m_t0;
    Ref<Transform> m_t1;
    Vector3 offset0;
    Vector3 offset1;
    Ref<LineRenderer> m_line;
    Ref<LineRenderBean> m_bean;
    bool drawn = false;
    Vector3 drawnStart;
    Vector3 drawnEnd;
};

// A line from a transform to the edge of a ring around another, and that ring.
struct TCLineNode {
    Ref<Transform> m_t0;
    Ref<Transform> m_t1;
    Vector3 offset0;
    Vector3 offset1;
    float range = 0.0f;
    Ref<LineRenderer> m_line0;
    Ref<LineRenderer> m_line1;
    bool drawn = false;
    Vector3 drawnStart;
    Vector3 drawnEnd;
};

// A ring around a transform.
struct TCircleNode {
    Ref<Transform> m_t;
    Vector3 offset;
    float range = 0.0f;
    Ref<LineRenderer> m_line;
    bool drawn = false;
    Vector3 drawnCentre;
};

}  // namespace fern::host
