#pragma once

namespace fern {

// Where a text sits in its rectangle: three rows (upper, middle, lower) by three columns (left, center,
// right), numbered row by row as scenes and scripts store them.
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

// 0 left, 1 center, 2 right.
inline int anchorColumn(TextAnchor a) {
    return static_cast<int>(a) % 3;
}
// 0 upper, 1 middle, 2 lower.
inline int anchorRow(TextAnchor a) {
    return static_cast<int>(a) / 3;
}

}  // namespace fern
