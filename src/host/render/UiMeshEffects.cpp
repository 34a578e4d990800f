/*
 * Rewrites the triangles of UI graphics and drives a blur material on an image. CxOutline and
 * CxGradient get the triangle list through ModifyMesh and change it in place; they mark their
 * graphic's vertices dirty so that the mesh is built again with their settings. UIImageFuzzy
 * leaves the mesh alone: it gives its image a private copy of the blur material in awake and then
 * writes the blur amount on each update.
 */
#include "host/render/UiMeshEffects.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace fern::host {

namespace {

float length2(Vector2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

Vector2 sub(Vector2 a, Vector2 b) {
    return {a.x - b.x, a.y - b.y};
}

Vector2 sub3(Vector3 a, Vector3 b) {
    return {a.x - b.x, a.y - b.y};
}

// |normalised v . (1, 0)|: how horizontal a direction is.
float horizontality(Vector2 v) {
    const float len = length2(v);
    // A zero-length edge counts as not horizontal, which avoids dividing by zero. Both (3, 4) and
    // (-3, 4) give 0.6.
    return len > 0.0f ? std::fabs(v.x / len) : 0.0f;
}

Graphic* graphicOf(const Component& c) {
    return c.sceneObject() ? c.sceneObject()->getComponent<Graphic>() : nullptr;
}

}  // namespace

// The outline data travels in uv1 to uv3, the normal and the tangent, so the canvas is asked for
// these channels; |= keeps those already requested. Without a Graphic there is nothing to do.
void CxOutline::awake() {
    Graphic* graphic = graphicOf(*this);
    if (!graphic) return;
    if (Canvas* canvas = graphic->canvas())
        canvas->additionalShaderChannels |= Canvas::kTexCoord1 | Canvas::kTexCoord2 | Canvas::kTexCoord3 |
                                            Canvas::kNormal | Canvas::kTangent;
    graphic->setVerticesDirty();
}

// Works on the shared static list, so two calls must not overlap. Only whole groups of three are
// handled; one or two vertices left over pass through unchanged.
void CxOutline::ModifyMesh(std::vector<UIVertex>& triangles) {
    m_VetexList = triangles;
    const float w = OutlineWidth;
    for (size_t i = 0; i + 2 < m_VetexList.size(); i += 3) {
        UIVertex& a = m_VetexList[i];
        UIVertex& b = m_VetexList[i + 1];
        UIVertex& c = m_VetexList[i + 2];
        const float minX = std::min({a.position.x, b.position.x, c.position.x});
        const float maxX = std::max({a.position.x, b.position.x, c.position.x});
        const float minY = std::min({a.position.y, b.position.y, c.position.y});
        const float maxY = std::max({a.position.y, b.position.y, c.position.y});
        const Vector2 centre{(minX + maxX) * 0.5f, (minY + maxY) * 0.5f};

        const Vector2 ab = sub3(b.position, a.position), bc = sub3(c.position, b.position);
        // Of the first two sides, the flatter one measures how texture coordinates change along x
        // and the other along y. This expects both sides to lie roughly along the axes.
        const bool abHorizontal = horizontality(ab) > horizontality(bc);
        const Vector2 xEdge = abHorizontal ? ab : bc;
        const Vector2 xUv = abHorizontal ? sub(b.uv0, a.uv0) : sub(c.uv0, b.uv0);
        const Vector2 yEdge = abHorizontal ? bc : ab;
        const Vector2 yUv = abHorizontal ? sub(c.uv0, b.uv0) : sub(b.uv0, a.uv0);
        // Has to be taken before the loop shifts uv0.
        const Vector2 uvMin{std::min({a.uv0.x, b.uv0.x, c.uv0.x}), std::min({a.uv0.y, b.uv0.y, c.uv0.y})};
        const Vector2 uvMax{std::max({a.uv0.x, b.uv0.x, c.uv0.x}), std::max({a.uv0.y, b.uv0.y, c.uv0.y})};
        const float xLen = length2(xEdge), yLen = length2(yEdge);
        const float xSign = xEdge.x > 0.0f ? 1.0f : -1.0f;
        const float ySign = yEdge.y > 0.0f ? 1.0f : -1.0f;

        for (UIVertex* v : {&a, &b, &c}) {
            // Each corner moves away from the centre. With w = 1, corners (0,0), (10,0), (10,10)
            // become (-1,-1), (11,-1), (11,11); if uv0 ran from 0 to 1 it now runs from -0.1 to
            // 1.1. The sign factors cancel the direction in which the edge runs.
            const float dx = centre.x < v->position.x ? w : -w;
            const float dy = centre.y < v->position.y ? w : -w;
            v->position.x += dx;
            v->position.y += dy;
            if (xLen > 0.0f) {
                v->uv0.x += xUv.x / xLen * dx * xSign;
                v->uv0.y += xUv.y / xLen * dx * xSign;
            }
            if (yLen > 0.0f) {
                v->uv0.x += yUv.x / yLen * dy * ySign;
                v->uv0.y += yUv.y / yLen * dy * ySign;
            }
            v->uv1 = uvMin;
            v->uv2 = uvMax;
            v->uv3 = {OutlineColor.r, OutlineColor.g};
            v->tangent = {0, 0, OutlineColor.b, OutlineColor.a};
            v->normal = {0, 0, w};
        }
    }
    triangles = m_VetexList;
}

Color CxGradient::BlendColor(Color colorA, Color colorB) const {
    switch (_blendMode) {
        case 1: return colorA + colorB;
        case 2: return colorA * colorB;
        default: return colorB;
    }
}

void CxGradient::refresh() {
    if (Graphic* g = graphicOf(*this)) g->setVerticesDirty();
}
void CxGradient::SetGradientType(VType type) {
    _gradientType = type;
    refresh();
}
void CxGradient::SetBlendMode(int mode) {
    _blendMode = mode;
    refresh();
}
void CxGradient::SetOffset(float offset) {
    _offset = offset;
    refresh();
}
void CxGradient::SetEffectGradient(Gradient gradient) {
    _effectGradient = std::move(gradient);
    refresh();
}

void CxGradient::ModifyMesh(std::vector<UIVertex>& triangles) {
    if (!isActiveAndEnabled() || triangles.empty()) return;
    if (_gradientType != VType::Vertical && _gradientType != VType::Horizontal) return;
    const bool vertical = _gradientType == VType::Vertical;
    auto coordinate = [&](const UIVertex& v) { return vertical ? v.position.y : v.position.x; };
    float mn = coordinate(triangles.front()), mx = mn;
    for (const UIVertex& v : triangles) {
        mn = std::min(mn, coordinate(v));
        mx = std::max(mx, coordinate(v));
    }
    // All vertices on one line: the whole graphic takes the gradient's start.
    const float range = mx - mn;
    for (UIVertex& v : triangles) {
        float t = 0.0f;
        // t runs from the highest y down, or from the lowest x upwards. With y between 0 and 20, a
        // vertex at 15 gets t = 0.25, and an offset of 0.1 makes the gradient be read at 0.15.
        if (range > 0.0f) t = vertical ? (mx - coordinate(v)) / range : (coordinate(v) - mn) / range;
        v.color = BlendColor(v.color, _effectGradient.evaluate(t - _offset));
    }
}

UIImageFuzzy::~UIImageFuzzy() {
    if (m_copy) releaseObject(*m_copy);
}

void UIImageFuzzy::awake() {
    m_image = sceneObject()->getComponent<Image>();
    if (m_image && FuzzyMaterial) {
        // The copy keeps later writes from changing the shared FuzzyMaterial for its other users;
        // m_copy owns it until the destructor.
        m_copy = Material::copyOf(*FuzzyMaterial, FuzzyMaterial->name() + " (Instance)");
        m_image->setMaterial(m_copy.get());
        m_material = m_copy.get();
    }
    SetFuzzyPixel(FuzzyPixels);
}

void UIImageFuzzy::start() {
    // The masked variant is what the image really draws with inside a mask.
    if (ReMaterial && m_image) m_material = m_image->materialForRendering();
}

void UIImageFuzzy::update() {
    // m_z is written on each update, so a value given straight to SetFuzzyValue lasts only until
    // the next one.
    SetFuzzyValue(m_z);
}

void UIImageFuzzy::SetFuzzyPixel(int pixel) {
    if (!m_image || !m_material || !m_image->sprite()) return;
    const Rect r = m_image->sprite()->rect();
    // The shorter side is the measure: 2 pixels on a 100 by 50 sprite give 0.04.
    const float side = std::min(r.height, r.width);
    if (side <= 0.0f) return;
    m_material->setFloat("_Distance", static_cast<float>(pixel) / side);
}

void UIImageFuzzy::SetFuzzyValue(float z) {
    if (m_material) m_material->setFloat("_Fuzzy", std::clamp(z, 0.0f, 1.0f));
}

}  // namespace fern::host
