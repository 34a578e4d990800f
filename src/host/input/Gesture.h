#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "host/input/GestureTemplate.h"

namespace fern::host {

// One stroke drawn by a pointer: every point fed in, and the army points laid along it every ArmyInterval of
// path length (where units stand along a drawn line), plus the result of the last recognition.
class Gesture : public Object {
public:
    FERN_OBJECT(Gesture, Object)

    static constexpr float kDefaultArmyInterval = 80.0f;

    Gesture();

    void OnBegin(Vector2 point);
    void AddPoint(Vector2 point);
    void OnEnd(Vector2 point) { AddPoint(point); }
    void Reset();
    void OnRecognized(GestureTemplate* matched, float distance, float score);
    int ArmyPointsCount() const { return static_cast<int>(armyPoints.size()); }

    const std::vector<Vector2>& RawPoints() const { return rawPoints; }
    const std::vector<Vector2>& ArmyPoints() const { return armyPoints; }
    float MatchDistance() const { return matchDistance; }
    float MatchScore() const { return matchScore; }
    GestureTemplate* MatchTemplate() const { return matchTemplate.get(); }
    float ArmyInterval() const { return m_armyInterval; }
    void SetArmyInterval(float interval) { m_armyInterval = interval; }
    float SurplusDistance() const { return surplusDistance; }
    Vector2 LastPoint() const { return lastPoint; }

private:
    std::vector<Vector2> rawPoints;
    std::vector<Vector2> armyPoints;
    Vector2 lastPoint;
    float surplusDistance = 0.0f;
    Ref<GestureTemplate> matchTemplate;
    float matchDistance = 0.0f;
    float matchScore = 0.0f;
    float m_armyInterval = kDefaultArmyInterval;
};

}  // namespace fern::host
