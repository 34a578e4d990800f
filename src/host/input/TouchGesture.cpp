/*
 * Collects one pointer's stroke from press to release, matches it against the templates and
 * reports the outcome to the log and the script. The recognizer is derived state: a new template
 * or match distance replaces it whole. The drawing flag and pointer id decide which events belong
 * to the stroke.
 */
#include "host/input/TouchGesture.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "host/input/GestureTemplateAsset.h"

namespace fern::host {

void TouchGesture::onDestroy() {
    m_handle.UnRegistHandle();
}

bool TouchGesture::AddTemplate(const Asset& asset) {
    std::string error;
    std::unique_ptr<GestureTemplate> t = GestureTemplateFromAsset(asset, error);
    if (!t) {
        Log::error("TouchGesture.AddTemplate: " + error);
        return false;
    }
    // Converting to a shared pointer picks the other overload, which stores the template and
    // rebuilds the recognizer.
    AddTemplate(std::shared_ptr<GestureTemplate>(std::move(t)));
    return true;
}

void TouchGesture::AddTemplate(std::shared_ptr<GestureTemplate> gestureTemplate) {
    if (!gestureTemplate) return;
    templates_.push_back(std::move(gestureTemplate));
    rebuildRecognizer();
}

void TouchGesture::SetMaxMatchDistance(float distance) {
    // The negated comparison also rejects NaN, for which every ordered comparison is false; the
    // old distance then stays.
    if (!(distance > 0.0f) || !std::isfinite(distance)) return;
    maxMatchDistance_ = distance;
    rebuildRecognizer();
}

void TouchGesture::rebuildRecognizer() {
    std::vector<GestureTemplate*> list;
    for (const auto& t : templates_)
        list.push_back(t.get());
    // The recognizer is given raw pointers while templates_ owns the objects, so it has to be
    // rebuilt whenever that list changes.
    recognizer_ = std::make_unique<GestureRecognizer>(std::move(list), maxMatchDistance_);
}

void TouchGesture::onPointerDown(PointerEventData& event) {
    if (drawing_) return;
    drawing_ = true;
    pointerId_ = event.pointerId;
    gesture_.OnBegin(event.position);
}

void TouchGesture::onDrag(PointerEventData& event) {
    if (drawing_ && event.pointerId == pointerId_) gesture_.AddPoint(event.position);
}

void TouchGesture::onPointerUp(PointerEventData& event) {
    if (!drawing_ || event.pointerId != pointerId_) return;
    drawing_ = false;
    gesture_.OnEnd(event.position);
    // There is no recognizer until a template or a match distance has been set; the stroke then
    // counts as unmatched.
    GestureTemplate* found = recognizer_ ? recognizer_->Recognize(gesture_) : nullptr;
    std::string id = found ? found->TemplateID() : std::string();
    const float score = found ? gesture_.MatchScore() : 0.0f;
    if (found) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", score);
        Log::info("TouchGesture: recognised " + id + " (score " + text + ")");
    } else {
        Log::info("TouchGesture: no template matches the stroke of " +
                  std::to_string(gesture_.RawPoints().size()) + " points");
    }
    try {
        // The stroke was closed above, so a script that throws still leaves the component ready
        // for the next press.
        m_handle.CallHandle(id, score);
    } catch (const std::exception&) {
        // The node logged the script's error.
    }
}

}  // namespace fern::host
