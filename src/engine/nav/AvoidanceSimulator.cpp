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

// When the half-planes leave no room: the velocity that violates them least (minimum largest violation).
void solveLeastViolation(const OrcaLine* lines, int count, int beginLine, float radius, Vector2& result,
                         std::vector<OrcaLine>& projected) {
    float distance = 0.0f;
    for (int i = beginLine; i < count; ++i) {
        if (det(lines[i].direction, lines[i].point - result) <= distance) continue;
        projected.clear();
        for (int j = 0; j < i; ++j) {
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

}  // namespace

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
    }
    agents_[id].position = position;
    return id;
}

void Simulator::removeAgent(int id) {
    if (id < 0 || id >= static_cast<int>(agents_.size()) || !agents_[id].alive) return;
    agents_[id].alive = false;
    neighbours_[id].clear();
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
    lines.reserve(neighbours_[i].size());
    const float invTimeStep = 1.0f / dt;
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
    if (fail < count) solveLeastViolation(lines.data(), count, fail, a.maxSpeed, result, projectedLines_);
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
        if (!pushed) break;
    }
    if (!integrate) return;
    for (Agent& a : agents_) {
        if (!a.alive) continue;
        a.position += a.separation;
        a.separation = {};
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
    for (int i = 0; i < n; ++i) {
        if (!agents_[i].alive) continue;
        findNeighbours(i);
        if (agents_[i].locked) {
            newVelocities_[i] = {};
            continue;
        }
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
}

}  // namespace fern::rvo
