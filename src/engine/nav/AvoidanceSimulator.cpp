#include "engine/nav/AvoidanceSimulator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fern::rvo {

namespace {

constexpr float kEpsilon = 0.00001f;

// Agents at non-finite places (a script's bad numbers) stay out of the grid and see no neighbours.
constexpr float kLongestRange = 1e6f;
constexpr float kMaxCellsAcross = 32767.0f;

bool placeable(const Agent& a) {
    return std::isfinite(a.position.x) && std::isfinite(a.position.y);
}

inline float det(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}

// The best velocity on line `lineNo` within speed `radius`, subject to the lines before it; false when
// they leave nothing.
bool solveOnLine(const OrcaLine* lines, int lineNo, float radius, Vector2 optVelocity, bool directionOpt,
                 Vector2& result) {
    const OrcaLine& line = lines[lineNo];
    float dotProduct = dot(line.point, line.direction);
    float discriminant = dotProduct * dotProduct + radius * radius - line.point.sqrMagnitude();
    if (discriminant < 0.0f) return false;  // the speed circle misses the line
    float sqrtDisc = std::sqrt(discriminant);
    float tLeft = -dotProduct - sqrtDisc;
    float tRight = -dotProduct + sqrtDisc;
    for (int i = 0; i < lineNo; ++i) {
        float denominator = det(line.direction, lines[i].direction);
        float numerator = det(lines[i].direction, line.point - lines[i].point);
        if (std::fabs(denominator) <= kEpsilon) {
            if (numerator < 0.0f) return false;  // parallel and on the wrong side
            continue;
        }
        float t = numerator / denominator;
        if (denominator >= 0.0f) tRight = std::min(tRight, t);
        else tLeft = std::max(tLeft, t);
        if (tLeft > tRight) return false;
    }
    if (directionOpt) {
        result = line.point + line.direction * (dot(optVelocity, line.direction) > 0.0f ? tRight : tLeft);
    } else {
        float t = dot(line.direction, optVelocity - line.point);
        result = line.point + line.direction * std::clamp(t, tLeft, tRight);
    }
    return true;
}

// Incremental 2D linear program: the velocity closest to optVelocity (or farthest along it, with
// directionOpt) inside every half-plane and the speed circle. Returns the number of lines satisfied before
// the first that could not be (all of them on success).
int solvePlanar(const OrcaLine* lines, int count, float radius, Vector2 optVelocity, bool directionOpt,
                Vector2& result) {
    if (directionOpt) result = optVelocity * radius;
    else if (optVelocity.sqrMagnitude() > radius * radius) result = optVelocity.normalized() * radius;
    else result = optVelocity;
    for (int i = 0; i < count; ++i) {
        if (det(lines[i].direction, lines[i].point - result) > 0.0f) {
            Vector2 kept = result;
            if (!solveOnLine(lines, i, radius, optVelocity, directionOpt, result)) {
                result = kept;
                return i;
            }
        }
    }
    return count;
}

// When the half-planes leave no room: the velocity that violates them least (minimum largest violation). The
// first `hard` lines (walls) are never violated: only the lines after them are traded off.
void solveLeastViolation(const OrcaLine* lines, int count, int hard, int beginLine, float radius,
                         Vector2& result, std::vector<OrcaLine>& projected) {
    float distance = 0.0f;
    for (int i = std::max(beginLine, hard); i < count; ++i) {
        if (det(lines[i].direction, lines[i].point - result) <= distance) continue;
        projected.assign(lines, lines + hard);
        for (int j = hard; j < i; ++j) {
            OrcaLine line;
            float determinant = det(lines[i].direction, lines[j].direction);
            if (std::fabs(determinant) <= kEpsilon) {
                if (dot(lines[i].direction, lines[j].direction) > 0.0f) continue;  // same direction
                line.point = (lines[i].point + lines[j].point) * 0.5f;
            } else {
                line.point = lines[i].point +
                             lines[i].direction * (det(lines[j].direction, lines[i].point - lines[j].point) / determinant);
            }
            line.direction = (lines[j].direction - lines[i].direction).normalized();
            projected.push_back(line);
        }
        Vector2 kept = result;
        Vector2 away{-lines[i].direction.y, lines[i].direction.x};
        if (solvePlanar(projected.data(), static_cast<int>(projected.size()), radius, away, true, result) <
            static_cast<int>(projected.size()))
            result = kept;  // numerical trouble: keep the last good answer
        distance = det(lines[i].direction, lines[i].point - result);
    }
}

Vector2 closestOnSegment(const ObstacleSegment& s, Vector2 p) {
    Vector2 ab = s.b - s.a;
    float lengthSq = ab.sqrMagnitude();
    float t = lengthSq > 0.0f ? std::clamp(dot(p - s.a, ab) / lengthSq, 0.0f, 1.0f) : 0.0f;
    return s.a + ab * t;
}

// The unit direction from the wall toward the agent; for an agent right on the wall, the side it came from.
Vector2 awayFromWall(const ObstacleSegment& s, Vector2 p, Vector2 closest, Vector2 velocity) {
    Vector2 d = p - closest;
    float length = d.magnitude();
    if (length > 1e-6f) return d / length;
    Vector2 along = s.b - s.a;
    Vector2 normal =
        along.sqrMagnitude() > 0.0f ? Vector2{-along.y, along.x}.normalized() : Vector2{1.0f, 0.0f};
    return dot(normal, velocity) > 0.0f ? -normal : normal;
}

// Whether the move from p to q passes through the segment; t is the part of the move made before it.
bool crosses(const ObstacleSegment& s, Vector2 p, Vector2 q, float& t) {
    Vector2 r = q - p, e = s.b - s.a;
    float denominator = det(r, e);
    if (std::fabs(denominator) <= 1e-12f) return false;
    Vector2 ap = s.a - p;
    t = det(ap, e) / denominator;
    float u = det(ap, r) / denominator;
    return t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f;
}

bool finitePoint(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// How far a wall can matter to an agent within its obstacle time horizon.
float obstacleRange(const Agent& a) {
    return std::min(std::max(a.obstacleTimeHorizon, 0.0f) * std::max(a.maxSpeed, 0.0f) + a.radius,
                    kLongestRange);
}

}  // namespace

int Simulator::addObstacle(const std::vector<Vector2>& points, bool closed) {
    if (points.size() < 2 || !std::all_of(points.begin(), points.end(), finitePoint)) return -1;
    int id = nextObstacle_++;
    size_t count = closed && points.size() > 2 ? points.size() : points.size() - 1;
    for (size_t k = 0; k < count; ++k)
        segments_.push_back({points[k], points[(k + 1) % points.size()], id});
    obstaclesChanged_ = true;
    return id;
}

void Simulator::removeObstacle(int id) {
    std::erase_if(segments_, [id](const ObstacleSegment& s) { return s.obstacle == id; });
    obstaclesChanged_ = true;
}

void Simulator::clearObstacles() {
    segments_.clear();
    obstaclesChanged_ = true;
}

void Simulator::buildObstacleGrid(float range) {
    obstaclesChanged_ = false;
    float minX = std::numeric_limits<float>::infinity(), minY = minX, maxX = -minX, maxY = -minX;
    for (const ObstacleSegment& s : segments_) {
        minX = std::min({minX, s.a.x, s.b.x});
        minY = std::min({minY, s.a.y, s.b.y});
        maxX = std::max({maxX, s.a.x, s.b.x});
        maxY = std::max({maxY, s.a.y, s.b.y});
    }
    float w = maxX - minX, h = maxY - minY;
    // Cells of the longest range (a search covers 3 x 3 of them), coarser when that makes far more cells than
    // segments.
    float cell = std::max(range, 0.5f);
    double cells = (std::floor(w / cell) + 1.0) * (std::floor(h / cell) + 1.0);
    double cap = 16.0 * static_cast<double>(segments_.size()) + 1024.0;
    if (cells > cap)
        cell = static_cast<float>(std::sqrt((w + cell) * static_cast<double>(h + cell) / cap)) + 0.001f;
    cell = std::max({cell, w / kMaxCellsAcross, h / kMaxCellsAcross});
    obstacleCell_ = cell;
    obstacleMinX_ = minX;
    obstacleMinY_ = minY;
    obstacleCols_ = static_cast<int>(w / cell) + 1;
    obstacleRows_ = static_cast<int>(h / cell) + 1;
    obstacleCellStart_.assign(static_cast<size_t>(obstacleCols_) * obstacleRows_ + 1, 0);
    auto cellsOf = [&](const ObstacleSegment& s, auto&& visit) {
        int x0 = static_cast<int>((std::min(s.a.x, s.b.x) - minX) / cell);
        int x1 = std::min(obstacleCols_ - 1, static_cast<int>((std::max(s.a.x, s.b.x) - minX) / cell));
        int y0 = static_cast<int>((std::min(s.a.y, s.b.y) - minY) / cell);
        int y1 = std::min(obstacleRows_ - 1, static_cast<int>((std::max(s.a.y, s.b.y) - minY) / cell));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                visit(y * obstacleCols_ + x);
    };
    for (const ObstacleSegment& s : segments_)
        cellsOf(s, [&](int c) { ++obstacleCellStart_[static_cast<size_t>(c) + 1]; });
    for (size_t c = 1; c < obstacleCellStart_.size(); ++c)
        obstacleCellStart_[c] += obstacleCellStart_[c - 1];
    obstacleCellSegments_.resize(static_cast<size_t>(obstacleCellStart_.back()));
    std::vector<int> fill(obstacleCellStart_.begin(), obstacleCellStart_.end() - 1);
    for (size_t k = 0; k < segments_.size(); ++k)
        cellsOf(segments_[k],
                [&](int c) { obstacleCellSegments_[static_cast<size_t>(fill[c]++)] = static_cast<int>(k); });
    segmentStamp_.assign(segments_.size(), 0);
    stamp_ = 0;
}

void Simulator::findObstacles(int i) {
    const Agent& a = agents_[i];
    std::vector<int>& list = obstacleNeighbours_[i];
    list.clear();
    if (segments_.empty() || !placeable(a)) return;
    const float range = obstacleRange(a);
    const float cell = obstacleCell_;
    // Clamped before the conversion: an agent far from every wall may lie billions of cells away.
    auto cellOf = [cell](float offset, int count) {
        float f = std::floor(offset / cell);
        return f < 0.0f ? -1 : f >= static_cast<float>(count) ? count : static_cast<int>(f);
    };
    int x0 = std::max(0, cellOf(a.position.x - range - obstacleMinX_, obstacleCols_));
    int x1 = std::min(obstacleCols_ - 1, cellOf(a.position.x + range - obstacleMinX_, obstacleCols_));
    int y0 = std::max(0, cellOf(a.position.y - range - obstacleMinY_, obstacleRows_));
    int y1 = std::min(obstacleRows_ - 1, cellOf(a.position.y + range - obstacleMinY_, obstacleRows_));
    if (x0 > x1 || y0 > y1) return;
    if (++stamp_ == 0) {  // wrapped: start the marks afresh
        std::fill(segmentStamp_.begin(), segmentStamp_.end(), 0u);
        stamp_ = 1;
    }
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            int c = y * obstacleCols_ + x;
            for (int k = obstacleCellStart_[c]; k < obstacleCellStart_[c + 1]; ++k) {
                int segment = obstacleCellSegments_[static_cast<size_t>(k)];
                if (segmentStamp_[static_cast<size_t>(segment)] == stamp_) continue;
                segmentStamp_[static_cast<size_t>(segment)] = stamp_;
                const ObstacleSegment& s = segments_[static_cast<size_t>(segment)];
                if ((closestOnSegment(s, a.position) - a.position).sqrMagnitude() < range * range)
                    list.push_back(segment);
            }
        }
    }
}

int Simulator::addAgent(Vector2 position) {
    int id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
        agents_[id] = Agent{};
    } else {
        id = static_cast<int>(agents_.size());
        agents_.emplace_back();
        neighbours_.emplace_back();
        obstacleNeighbours_.emplace_back();
    }
    agents_[id].position = position;
    return id;
}

void Simulator::removeAgent(int id) {
    if (id < 0 || id >= static_cast<int>(agents_.size()) || !agents_[id].alive) return;
    agents_[id].alive = false;
    neighbours_[id].clear();
    obstacleNeighbours_[id].clear();
    free_.push_back(id);
}

void Simulator::buildGrid() {
    const int n = static_cast<int>(agents_.size());
    float maxRange = 0.0f;
    float minX = std::numeric_limits<float>::infinity(), minY = minX;
    float maxX = -minX, maxY = -minX;
    int live = 0;
    for (const Agent& a : agents_) {
        if (!a.alive || !placeable(a)) continue;
        ++live;
        maxRange = std::max(maxRange, std::min(a.neighbourDist, kLongestRange));
        minX = std::min(minX, a.position.x);
        minY = std::min(minY, a.position.y);
        maxX = std::max(maxX, a.position.x);
        maxY = std::max(maxY, a.position.y);
    }
    if (live == 0) {
        cols_ = rows_ = 1;
        minX = minY = 0.0f;
        maxX = maxY = 0.0f;
    }
    // Cells a third of the longest neighbour range (a search looks at 7 x 7 cells at most), unless that makes far
    // more cells than agents.
    float w = maxX - minX, h = maxY - minY;
    cellSize_ = std::max(maxRange / 3.0f, 0.001f);
    double cells = (std::floor(w / cellSize_) + 1.0) * (std::floor(h / cellSize_) + 1.0);
    double cap = 32.0 * live + 1024.0;
    if (cells > cap) cellSize_ = static_cast<float>(std::sqrt((static_cast<double>(w) + cellSize_) *
                                                              (static_cast<double>(h) + cellSize_) / cap)) + 0.001f;
    // Far-flung agents: never more than kMaxCellsAcross cells along an axis.
    cellSize_ = std::max({cellSize_, w / kMaxCellsAcross, h / kMaxCellsAcross});
    minX_ = minX;
    minY_ = minY;
    cols_ = static_cast<int>(w / cellSize_) + 1;
    rows_ = static_cast<int>(h / cellSize_) + 1;
    cellStart_.assign(static_cast<size_t>(cols_) * rows_ + 1, 0);
    agentCell_.assign(n, -1);
    for (int i = 0; i < n; ++i) {
        const Agent& a = agents_[i];
        if (!a.alive || !placeable(a)) continue;
        int cx = std::min(cols_ - 1, static_cast<int>((a.position.x - minX_) / cellSize_));
        int cy = std::min(rows_ - 1, static_cast<int>((a.position.y - minY_) / cellSize_));
        int cell = cy * cols_ + cx;
        agentCell_[i] = cell;
        ++cellStart_[cell + 1];
    }
    for (size_t c = 1; c < cellStart_.size(); ++c)
        cellStart_[c] += cellStart_[c - 1];
    cellEntries_.resize(static_cast<size_t>(live));
    std::vector<int>& fill = neighbourFill_;
    fill.assign(cellStart_.begin(), cellStart_.end() - 1);
    for (int i = 0; i < n; ++i) {
        if (agentCell_[i] < 0) continue;
        const Agent& a = agents_[i];
        cellEntries_[fill[agentCell_[i]]++] = CellEntry{a.position, a.elevation, a.elevation + a.height, i};
    }
}

void Simulator::findNeighbours(int i) {
    const Agent& a = agents_[i];
    std::vector<int>& list = neighbours_[i];
    list.clear();
    if (a.maxNeighbours <= 0 || !placeable(a) || !(a.neighbourDist > 0.0f)) return;
    float rangeSq = a.neighbourDist * a.neighbourDist;
    float* distSq = neighbourDistSq_.data();
    int limit = std::min<int>(a.maxNeighbours, static_cast<int>(neighbourDistSq_.size()));
    const int cx = std::min(cols_ - 1, std::max(0, static_cast<int>((a.position.x - minX_) / cellSize_)));
    const int cy = std::min(rows_ - 1, std::max(0, static_cast<int>((a.position.y - minY_) / cellSize_)));
    const int reach = static_cast<int>(
        std::min<float>(std::ceil(std::min(a.neighbourDist, kLongestRange) / cellSize_), std::max(cols_, rows_)));
    const int* starts = cellStart_.data();
    const CellEntry* entries = cellEntries_.data();
    const int cols = cols_, rows = rows_;
    const float cell = cellSize_, originX = minX_, originY = minY_;
    const Vector2 p = a.position;
    const float bottomA = a.elevation, topA = a.elevation + a.height;
    int count = 0;
    // Rings of cells outward from the agent's own, so the range shrinks early and far cells are skipped. A
    // ring's cells are walked as one sequence (its perimeter), which keeps the scan below in one place.
    for (int ring = 0; ring <= reach; ++ring) {
        float ringNear = (ring - 1) * cell;
        if (ring > 1 && ringNear * ringNear >= rangeSq) break;
        const int perimeter = ring == 0 ? 1 : 8 * ring;
        for (int t = 0; t < perimeter; ++t) {
            int x, y;
            if (ring == 0) {
                x = cx;
                y = cy;
            } else {
                // Along the bottom edge, up the right, back along the top, down the left.
                const int side = t / (2 * ring), along = t % (2 * ring);
                switch (side) {
                case 0: x = cx - ring + along; y = cy - ring; break;
                case 1: x = cx + ring; y = cy - ring + along; break;
                case 2: x = cx + ring - along; y = cy + ring; break;
                default: x = cx - ring; y = cy + ring - along; break;
                }
            }
            if (x < 0 || y < 0 || x >= cols || y >= rows) continue;
            const int index = y * cols + x;
            const int begin = starts[index], end = starts[index + 1];
            if (begin == end) continue;
            // Skip a cell that lies wholly beyond the current range.
            const float left = originX + x * cell, bottom = originY + y * cell;
            const float dx = std::max({left - p.x, 0.0f, p.x - (left + cell)});
            const float dy = std::max({bottom - p.y, 0.0f, p.y - (bottom + cell)});
            if (dx * dx + dy * dy >= rangeSq) continue;
            for (int k = begin; k < end; ++k) {
                const CellEntry& b = entries[k];
                const float ex = b.position.x - p.x, ey = b.position.y - p.y;
                const float d = ex * ex + ey * ey;
                if (d >= rangeSq || b.id == i) continue;
                if (b.bottom > topA || bottomA > b.top) continue;
                // Keep the nearest `limit`, sorted; once full the range shrinks to the farthest kept.
                int at = count;
                if (at == limit) {
                    --at;
                } else {
                    list.push_back(b.id);
                    ++count;
                }
                while (at > 0 && distSq[at - 1] > d) {
                    list[at] = list[at - 1];
                    distSq[at] = distSq[at - 1];
                    --at;
                }
                list[at] = b.id;
                distSq[at] = d;
                if (count == limit) rangeSq = distSq[limit - 1];
            }
        }
    }
}

void Simulator::computeVelocity(int i, float dt) {
    Agent& a = agents_[i];
    auto& lines = orcaLines_;
    lines.clear();
    lines.reserve(neighbours_[i].size() + obstacleNeighbours_[i].size());
    const float invTimeStep = 1.0f / dt;
    // Walls first: the velocity's part toward the nearest point of a wall stays below what closes the gap
    // within the obstacle time horizon (or opens an overlap within this step). The bound is the tangent of
    // the wall's velocity obstacle at its point nearest to standing still, so velocities that keep it never
    // meet the wall in time.
    const float invObstacleTau = 1.0f / std::max(a.obstacleTimeHorizon, 0.0001f);
    for (int k : obstacleNeighbours_[i]) {
        const ObstacleSegment& s = segments_[static_cast<size_t>(k)];
        Vector2 closest = closestOnSegment(s, a.position);
        float d = distance(closest, a.position);
        Vector2 towardWall = -awayFromWall(s, a.position, closest, a.velocity);
        float bound = (d - a.radius) * (d > a.radius ? invObstacleTau : invTimeStep);
        // Permitted: dot(v, towardWall) <= bound, i.e. on the left of this line.
        lines.push_back(OrcaLine{towardWall * bound, Vector2{-towardWall.y, towardWall.x}});
    }
    const int wallLines = static_cast<int>(lines.size());
    for (int j : neighbours_[i]) {
        const Agent& b = agents_[j];
        Vector2 relativePosition = b.position - a.position;
        Vector2 otherVelocity = b.locked ? Vector2{} : b.velocity;
        Vector2 relativeVelocity = a.velocity - otherVelocity;
        float distSq = relativePosition.sqrMagnitude();
        float combinedRadius = a.radius + b.radius;
        float combinedRadiusSq = combinedRadius * combinedRadius;
        float tau = b.locked ? a.obstacleTimeHorizon : a.agentTimeHorizon;
        float invTau = 1.0f / std::max(tau, 0.0001f);
        OrcaLine line;
        Vector2 u;
        if (distSq > combinedRadiusSq) {
            // Apart: the velocity obstacle is a cone cut off by a disc at the time horizon.
            Vector2 w = relativeVelocity - relativePosition * invTau;
            float wLengthSq = w.sqrMagnitude();
            float dot1 = dot(w, relativePosition);
            if (dot1 < 0.0f && dot1 * dot1 > combinedRadiusSq * wLengthSq) {
                float wLength = std::sqrt(wLengthSq);
                Vector2 unitW = w / wLength;
                line.direction = {unitW.y, -unitW.x};
                u = unitW * (combinedRadius * invTau - wLength);
            } else {
                float leg = std::sqrt(distSq - combinedRadiusSq);
                if (det(relativePosition, w) > 0.0f) {
                    line.direction = Vector2{relativePosition.x * leg - relativePosition.y * combinedRadius,
                                             relativePosition.x * combinedRadius + relativePosition.y * leg} /
                                     distSq;
                } else {
                    line.direction = -Vector2{relativePosition.x * leg + relativePosition.y * combinedRadius,
                                              -relativePosition.x * combinedRadius + relativePosition.y * leg} /
                                     distSq;
                }
                u = line.direction * dot(relativeVelocity, line.direction) - relativeVelocity;
            }
        } else {
            // Already overlapping: get apart within one step.
            Vector2 w = relativeVelocity - relativePosition * invTimeStep;
            float wLength = w.magnitude();
            Vector2 unitW = wLength > 0.0f ? w / wLength : Vector2{1.0f, 0.0f};
            line.direction = {unitW.y, -unitW.x};
            u = unitW * (combinedRadius * invTimeStep - wLength);
        }
        float share = b.locked ? 1.0f : 0.5f;
        line.point = a.velocity + u * share;
        lines.push_back(line);
    }
    Vector2 preferred = a.prefVelocity;
    if (a.collisionNormal.sqrMagnitude() > 0.0f) {
        Vector2 n = a.collisionNormal.normalized();
        float into = dot(preferred, n);
        if (into < 0.0f) preferred = preferred - n * into;
    }
    int count = static_cast<int>(lines.size());
    for (const OrcaLine& l : lines) {
        if (det(l.direction, l.point - preferred) > 0.0f) {
            a.inVO = true;
            break;
        }
    }
    Vector2 result;
    int fail = solvePlanar(lines.data(), count, a.maxSpeed, preferred, false, result);
    if (fail < count)
        solveLeastViolation(lines.data(), count, wallLines, fail, a.maxSpeed, result, projectedLines_);
    newVelocities_[i] = result;
}

void Simulator::separate(bool integrate) {
    const int n = static_cast<int>(agents_.size());
    for (Agent& a : agents_)
        a.separation = {};
    // One Gauss-Seidel sweep per pass: each pair sees the pushes made so far, which settles a crowd much
    // better than pushes computed all from the old places. A pair met from both sides is pushed once: the
    // second time it is already apart.
    for (int pass = 0; pass < separationPasses; ++pass) {
        bool pushed = false;
        for (int i = 0; i < n; ++i) {
            Agent& a = agents_[i];
            if (!a.alive) continue;
            for (int j : neighbours_[i]) {
                Agent& b = agents_[j];
                if (a.locked && b.locked) continue;
                Vector2 d = (a.position + a.separation) - (b.position + b.separation);
                float distSq = d.sqrMagnitude();
                float minDist = a.radius + b.radius;
                if (distSq >= minDist * minDist) continue;
                float dist = std::sqrt(distSq);
                Vector2 dir = dist > 1e-6f ? d / dist : Vector2{1.0f, 0.0f};
                float push = (minDist - dist) * separationStrength;
                float shareA = a.locked ? 0.0f : b.locked ? 1.0f : 0.5f;
                a.separation += dir * (push * shareA);
                b.separation -= dir * (push * (1.0f - shareA));
                pushed = true;
            }
        }
        for (int i = 0; i < n; ++i)
            if (!obstacleNeighbours_[i].empty()) pushOffWalls(i);
        if (!pushed) break;
    }
    if (!integrate) return;
    for (Agent& a : agents_) {
        if (!a.alive) continue;
        a.position += a.separation;
        a.separation = {};
    }
}

// Off every wall it overlaps, and never through one: a push that would carry the disc across a wall stops
// short of it.
void Simulator::pushOffWalls(int i) {
    Agent& a = agents_[i];
    if (!a.alive || a.locked) return;
    for (int k : obstacleNeighbours_[i]) {
        const ObstacleSegment& s = segments_[static_cast<size_t>(k)];
        Vector2 from = a.position, to = a.position + a.separation;
        float t = 0.0f;
        if (crosses(s, from, to, t)) a.separation *= std::max(0.0f, t - 0.01f);
        Vector2 at = a.position + a.separation;
        Vector2 closest = closestOnSegment(s, at);
        float d = distance(closest, at);
        if (d >= a.radius) continue;
        a.separation += awayFromWall(s, at, closest, a.velocity) * (a.radius - d);
    }
}

// With positions moved by the step itself: an agent whose move went through a wall goes back to its side.
void Simulator::keepOnItsSide(int i) {
    Agent& a = agents_[i];
    for (int k : obstacleNeighbours_[i]) {
        const ObstacleSegment& s = segments_[static_cast<size_t>(k)];
        float t = 0.0f;
        Vector2 from = stepStart_[static_cast<size_t>(i)];
        if (crosses(s, from, a.position, t))
            a.position = from + (a.position - from) * std::max(0.0f, t - 0.01f);
    }
}

void Simulator::takeSeparationIntoVelocity(float dt) {
    // The push is part of this step's motion: the next step's velocity obstacles see the agents parting.
    for (Agent& a : agents_)
        if (a.alive) a.velocity += a.separation / dt;
}

void Simulator::step(float dt, bool integrate) {
    if (!(dt > 0.0f)) return;
    const int n = static_cast<int>(agents_.size());
    int most = 0;
    for (const Agent& a : agents_)
        most = std::max(most, a.maxNeighbours);
    neighbourDistSq_.resize(static_cast<size_t>(std::max(most, 1)));
    newVelocities_.resize(n);
    buildGrid();
    if (!segments_.empty()) {
        float range = 0.0f;
        for (const Agent& a : agents_)
            if (a.alive && !a.locked) range = std::max(range, obstacleRange(a));
        // Built again when the walls change or the longest range outgrows (or shrinks well below) its cells.
        if (obstaclesChanged_ || range > obstacleCell_ || range < obstacleCell_ * 0.5f)
            buildObstacleGrid(range);
    }
    stepStart_.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        if (!agents_[i].alive) continue;
        stepStart_[static_cast<size_t>(i)] = agents_[i].position;
        findNeighbours(i);
        if (agents_[i].locked) {
            obstacleNeighbours_[i].clear();
            newVelocities_[i] = {};
            continue;
        }
        findObstacles(i);
        computeVelocity(i, dt);
    }
    for (int i = 0; i < n; ++i) {
        Agent& a = agents_[i];
        if (!a.alive) continue;
        a.velocity = newVelocities_[i];
        a.collisionNormal = {};
        if (integrate) a.position += a.velocity * dt;
    }
    if (separationEnabled) {
        separate(false);
        if (velocityFromSeparation) takeSeparationIntoVelocity(dt);
        if (integrate) {
            for (Agent& a : agents_) {
                if (!a.alive) continue;
                a.position += a.separation;
                a.separation = {};
            }
        }
    }
    if (integrate && !segments_.empty()) {
        for (int i = 0; i < n; ++i)
            if (agents_[i].alive && !obstacleNeighbours_[i].empty()) keepOnItsSide(i);
    }
}

}  // namespace fern::rvo
