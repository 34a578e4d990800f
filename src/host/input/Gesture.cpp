/*
 * Collects a stroke point by point, with lastPoint and surplusDistance carrying the spacing of the
 * army points from one AddPoint to the next.
 */
#include "host/input/Gesture.h"

#include "host/input/GestureNormalizer.h"

namespace fern::host {

Gesture::Gesture() {
    rawPoints.reserve(64);
}

void Gesture::OnBegin(Vector2 point) {
    Reset();
    lastPoint = point;
    // The start is laid by hand because resampling appends a point only after a full interval; the
    // AddPoint that follows covers no distance and just records the raw point.
    armyPoints.push_back(point);
    AddPoint(point);
}

void Gesture::AddPoint(Vector2 point) {
    rawPoints.push_back(point);
    surplusDistance = GestureNormalizer::ResampleWithInterval(armyPoints, lastPoint, point, surplusDistance,
                                                              m_armyInterval);
    lastPoint = point;
}

void Gesture::Reset() {
    rawPoints.clear();
    armyPoints.clear();
    lastPoint = Vector2();
    surplusDistance = 0.0f;
    matchTemplate = nullptr;
    matchDistance = 0.0f;
    matchScore = 0.0f;
}

void Gesture::OnRecognized(GestureTemplate* matched, float distance, float score) {
    matchTemplate = Ref<GestureTemplate>(matched);
    matchDistance = distance;
    matchScore = score;
}

}  // namespace fern::host
