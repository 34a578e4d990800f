#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace fern {

// One corner of a line's triangle strip, in world space.
struct LineVertex {
    Vector3 position;
    Color color;
    // u: path length from the first point over the whole length (0 at the start, 1 at the end; 0 everywhere
    // on a line of no length); v: 0 on the left edge, 1 on the right edge.
    Vector2 uv;
};

// A run of vertices drawn as one triangle strip: vertices[first], [first + 1], ... alternate left and right
// edge, so vertices 2k and 2k + 1 sit at the same point of the path.
struct LineStrip {
    uint32_t first = 0;
    uint32_t count = 0;
};

// What a render device draws for a line: every strip of `vertices` as GL_TRIANGLE_STRIP (or its equivalent),
// with the vertex colour multiplied into the renderer's material. The device needs to know nothing else of
// line rules: widths, joins, loops and colour gradients are already in the vertices.
struct LineGeometry {
    std::vector<LineVertex> vertices;
    std::vector<LineStrip> strips;
    // Bumped every time the vertices are rebuilt, so a device can keep its vertex buffer until it changes.
    uint64_t version = 0;

    void clear() {
        vertices.clear();
        strips.clear();
    }
};

// How the points of a line are joined.
enum class LineTopology {
    Continuous,  // one strip through every point in order (closed back to the first point when looped)
    Segments,    // points 0-1, 2-3, ... are separate strips (a trailing odd point is not drawn)
    Points,      // every point is a square of its width, centred on it, facing the normal
};

// The input of buildLineGeometry. Points are world positions. Widths and colours are per point when their
// lists are as long as the points, otherwise they run from the start to the end value along the path length.
struct LineShape {
    std::span<const Vector3> points;
    std::span<const float> widths;
    std::span<const Color> colors;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 1};
    bool loop = false;
    LineTopology topology = LineTopology::Continuous;
    // The direction the line's face looks to: widths are laid out across the path, perpendicular to it. Up
    // for lines on the ground plane, toward the camera for lines facing it.
    Vector3 normal{0, 1, 0};
    // Corners of a continuous line are mitred (the edges meet), with the mitre length capped at this many
    // half-widths so sharp turns do not spike.
    float miterLimit = 4.0f;
};

// Fills `out` (cleared first, capacity kept) with the strips of `shape` and bumps its version. For segments
// and points the start-to-end blend of widths and colours runs along the point order. A continuous line of
// fewer than two distinct points draws nothing, and so does a shape with a point that is not finite.
void buildLineGeometry(const LineShape& shape, LineGeometry& out);

}  // namespace fern
