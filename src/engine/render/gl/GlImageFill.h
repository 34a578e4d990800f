#pragma once

#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Image.h"

namespace fern {

// The part of rect `r` a filled image covers at `amount` (0..1), as convex polygons in r's space with their
// corners counter-clockwise. Horizontal and vertical fills are one rectangle from the origin's side; radial
// fills sweep about a corner (90), an edge's middle (180) or the centre (360) and come as one polygon per
// quarter turn or less, each the rect cut by the two rays that bound that part of the sweep.
std::vector<std::vector<Vector2>> filledImagePolygons(Rect r, Image::FillMethod method, int origin, bool clockwise,
                                                      float amount);

}  // namespace fern
