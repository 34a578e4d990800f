/*
 * Holds the description of a line and turns it into triangle strips when they are asked for. The
 * setters check or store their input and raise one dirty flag; they build nothing themselves.
 * geometry() then rebuilds once for however many changes came before it, and worldGeometry()
 * unrolls its strips into a triangle list. A new setter that affects the shape must raise the flag
 * too, or the old strips stay in use.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"

namespace fern {

namespace {

bool finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Widths below zero draw nothing sensible; a non-finite width would poison every vertex.
float checkedWidth(float width) {
    // The finite test has to come first: std::max(NaN, 0.0f) compares false and would return the
    // NaN. So -2 and infinity both end up as 0.
    return std::isfinite(width) ? std::max(width, 0.0f) : 0.0f;
}

}  // namespace

void LineRenderer::setPositionCount(int count) {
    // Clamped before the cast, since a negative int would become a huge size_t. Points below the
    // new count survive: going from 2 to 4 keeps both and appends two zero vectors.
    positions_.resize(static_cast<size_t>(std::max(count, 0)), Vector3::zero());
    changed();
}

Vector3 LineRenderer::getPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vector3::zero();
    return positions_[static_cast<size_t>(index)];
}

void LineRenderer::setPosition(int index, Vector3 position) {
    if (index < 0 || index >= positionCount()) {
        Log::warning("LineRenderer.SetPosition: index " + std::to_string(index) + " is outside 0.." +
                     std::to_string(positionCount() - 1));
        return;
    }
    if (!finite(position)) {
        Log::warning("LineRenderer.SetPosition: the position is not finite");
        return;
    }
    positions_[static_cast<size_t>(index)] = position;
    changed();
}

bool LineRenderer::setPositions(std::span<const Vector3> positions) {
    // The whole input is checked before anything is stored, so a bad last point cannot leave a
    // half-replaced line.
    if (!std::all_of(positions.begin(), positions.end(), finite)) {
        Log::warning("LineRenderer.SetPositions: a position is not finite");
        return false;
    }
    positions_.assign(positions.begin(), positions.end());
    changed();
    return true;
}

void LineRenderer::setLoop(bool loop) {
    loop_ = loop;
    changed();
}

void LineRenderer::setUseWorldSpace(bool world) {
    useWorldSpace_ = world;
    changed();
}

void LineRenderer::setStartWidth(float width) {
    startWidth_ = checkedWidth(width);
    changed();
}

void LineRenderer::setEndWidth(float width) {
    endWidth_ = checkedWidth(width);
    changed();
}

void LineRenderer::setWidth(float start, float end) {
    startWidth_ = checkedWidth(start);
    endWidth_ = checkedWidth(end);
    changed();
}

void LineRenderer::setStartColor(Color color) {
    startColor_ = color;
    changed();
}

void LineRenderer::setEndColor(Color color) {
    endColor_ = color;
    changed();
}

void LineRenderer::setPointWidths(std::vector<float> widths) {
    // The list is cleaned entry by entry but its length is not checked here, so widths may be set
    // before or after the positions they belong to.
    for (float& w : widths)
        w = checkedWidth(w);
    pointWidths_ = std::move(widths);
    changed();
}

void LineRenderer::setPointColors(std::vector<Color> colors) {
    pointColors_ = std::move(colors);
    changed();
}

void LineRenderer::setTopology(LineTopology topology) {
    topology_ = topology;
    changed();
}

void LineRenderer::setFaceNormal(Vector3 normal) {
    // A normal without a direction is dropped silently and the previous one stays. The length is
    // not normalised.
    if (!finite(normal) || normal.sqrMagnitude() == 0.0f) return;
    faceNormal_ = normal;
    changed();
}

const LineGeometry& LineRenderer::geometry() {
    const Transform* t = transform();
    // Moving the object raises no flag, so in local space the current matrix is compared with the
    // one used for the last build. World-space points ignore the transform, which spares them the
    // check.
    if (!useWorldSpace_ && t && !(t->localToWorldMatrix() == builtWith_)) dirty_ = true;
    if (!dirty_) return geometry_;
    dirty_ = false;

    LineShape shape;
    shape.normal = faceNormal_;
    if (useWorldSpace_ || !t) {
        shape.points = positions_;
    } else {
        builtWith_ = t->localToWorldMatrix();
        worldPoints_.resize(positions_.size());
        // Local points are transformed into a separate buffer; writing back to positions_ would
        // apply the matrix again on the next rebuild.
        for (size_t i = 0; i < positions_.size(); ++i)
            worldPoints_[i] = builtWith_.multiplyPoint3x4(positions_[i]);
        shape.points = worldPoints_;
        Vector3 n = builtWith_.multiplyVector(faceNormal_);
        // A flattening scale can wipe the normal out: with y scaled to 0, (0, 1, 0) becomes the
        // zero vector. The untransformed normal set above then remains.
        if (n.sqrMagnitude() > 0.0f) shape.normal = n;
    }
    shape.widths = pointWidths_;
    shape.colors = pointColors_;
    shape.startWidth = startWidth_;
    shape.endWidth = endWidth_;
    shape.startColor = startColor_;
    shape.endColor = endColor_;
    shape.loop = loop_;
    shape.topology = topology_;
    buildLineGeometry(shape, geometry_);
    return geometry_;
}

bool LineRenderer::worldGeometry(Vector3 /*cameraPosition*/, Mesh& out) {
    // Strip indices are copied without an offset for vertices already in the mesh, so `out` must
    // arrive with empty vertex, uv, colour and index lists.
    const LineGeometry& lines = geometry();
    out.topology = Mesh::Topology::Triangles;
    for (const LineVertex& v : lines.vertices) {
        out.vertices.push_back(v.position);
        out.uv.push_back(v.uv);
        out.colors.push_back(v.color);
    }
    // Every other triangle of a strip turns the other way; swapping its first two corners keeps one winding.
    for (const LineStrip& strip : lines.strips)
        for (uint32_t k = 0; k + 2 < strip.count; ++k) {
            // A strip of n vertices gives n - 2 triangles, and testing k + 2 < count avoids
            // unsigned wraparound for strips shorter than 2. With first = 4 and count = 4 the
            // triangles are (4, 5, 6) and (6, 5, 7).
            const uint32_t a = strip.first + k;
            if (k % 2 == 0)
                out.indices.insert(out.indices.end(), {a, a + 1, a + 2});
            else
                out.indices.insert(out.indices.end(), {a + 1, a, a + 2});
        }
    return !out.indices.empty();
}

}  // namespace fern
