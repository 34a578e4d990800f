/*
 * Exposes the gesture classes to Lua for tools: recording a stroke, building or loading templates,
 * normalising points and running the recognizer. A script typically makes templates, passes them
 * to a GestureRecognizer, fills a Gesture and calls Recognize, then reads the match from the
 * gesture's properties. Small lambdas adapt calls that do not map directly, turning error strings
 * into exceptions and optional arguments into defaults.
 */
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/lua/Class.h"
#include "host/HostBindings.h"
#include "host/input/Gesture.h"
#include "host/input/GestureNormalizer.h"
#include "host/input/GestureRecognizer.h"
#include "host/input/GestureTemplate.h"
#include "host/input/GestureTemplateAsset.h"
#include "host/input/GestureTemplateCodec.h"
#include "host/input/TouchGesture.h"

namespace fern::host {

// The owner must not be null, as it is made into a string. It prefixes the class names, so "Tools"
// gives "Tools.Gesture"; TouchGesture at the end is bound without a prefix.
void bindGestureTools(lua_State* L, const char* owner) {
    const std::string prefix = std::string(owner) + ".";
    using G = Gesture;
    lua::Class<G>(L, prefix + "Gesture")
        .constructor<>()
        .method("OnBegin", &G::OnBegin)
        .method("AddPoint", &G::AddPoint)
        .method("OnEnd", &G::OnEnd)
        .method("Reset", &G::Reset)
        .method("OnRecognized", &G::OnRecognized)
        .method("ArmyPointsCount", &G::ArmyPointsCount)
        .property("RawPoints", [](const G& g) { return g.RawPoints(); })
        .property("ArmyPoints", [](const G& g) { return g.ArmyPoints(); })
        .property("MatchDistance", &G::MatchDistance)
        .property("MatchScore", &G::MatchScore)
        .property("MatchTemplate", &G::MatchTemplate)
        .property("ArmyInterval", &G::ArmyInterval, &G::SetArmyInterval);

    using T = GestureTemplate;
    // Points returns a copy of the list, so changing it in a script leaves the template alone;
    // BeginPoints, AddPoint and EndPoints are the way to change the points. Setting TemplateID
    // does not change the object's name.
    lua::Class<T>(L, prefix + "GestureTemplate")
        .constructor([](std::optional<std::string> id) {
            auto t = std::make_unique<T>();
            // Without an argument the identifier stays at kNoTemplateId.
            if (id) t->templateId = *id;
            return t;
        })
        // A finished template from the readable JSON form; raises the reason when it is malformed.
        .staticMethod("FromJson",
                      [](const std::string& json) {
                          std::string error;
                          // JSON text has no asset to take a name from, so these templates are all
                          // named "json".
                          std::unique_ptr<T> t = GestureTemplateCodec::FromJson(json, "json", error);
                          if (!t) throw std::runtime_error("GestureTemplate.FromJson: " + error);
                          return t;
                      })
        // Every gesture template stored in an asset bundle file, in the bundle's order.
        .staticMethod("LoadAll",
                      [](const std::string& path) {
                          std::string error;
                          std::vector<std::shared_ptr<T>> all = LoadGestureTemplates(path, error);
                          // The error decides, not the list, because a bundle without templates is
                          // a valid empty result.
                          if (!error.empty()) throw std::runtime_error("GestureTemplate.LoadAll: " + error);
                          return all;
                      })
        .method("BeginPoints", &T::BeginPoints)
        .method("AddPoint", &T::AddPoint)
        .method("EndPoints", &T::EndPoints)
        .method("GetPoint", &T::GetPoint)
        .method("ToJson", [](const T& t) { return GestureTemplateCodec::ToJson(t); })
        .property("PointCount", &T::PointCount)
        .property(
            "TemplateID", [](const T& t) { return t.templateId; },
            [](T& t, std::string id) { t.templateId = std::move(id); })
        .property("Points", [](const T& t) { return t.points; });

    lua::StaticClass<GestureNormalizer>(L, prefix + "GestureNormalizer")
        .property("SAMPLING_RESOLUTION", [] { return GestureNormalizer::SAMPLING_RESOLUTION; })
        .function("Apply", [](const std::vector<Vector2>& points,
                              int n) { return GestureNormalizer::Apply(points, n); })
        // Lists cross by copy: the appended list comes back with the new surplus.
        .function("ResampleWithInterval", [](std::vector<Vector2> points, Vector2 last, Vector2 next,
                                             float surplus, float interval) {
            // The parameter is the lambda's own list, which this call extends; Lua then receives
            // the surplus first and the list second.
            float left = GestureNormalizer::ResampleWithInterval(points, last, next, surplus, interval);
            return std::make_tuple(left, points);
        });

    using R = GestureRecognizer;
    lua::Class<R>(L, prefix + "GestureRecognizer")
        .constructor([](std::vector<T*> templates, std::optional<float> maxMatchDistance) {
            // Leaving out the distance gives 3.5. The templates are passed as pointers, not
            // duplicated here.
            return std::make_unique<R>(std::move(templates),
                                       maxMatchDistance.value_or(R::kDefaultMaxMatchDistance));
        })
        .method("Recognize", &R::Recognize)
        .property("maxMatchDistance", &R::MaxMatchDistance)
        .property("TemplateCount", &R::TemplateCount);

    // Tools may hand a touch gesture templates they made (a copy is kept).
    lua::Class<TouchGesture>(L, "TouchGesture").method("AddGestureTemplate", [](TouchGesture& g, T* t) {
        // Later edits to the script's template do not reach the copy. The constructor used does
        // not normalise, so the script has to call EndPoints first; a template with a different
        // point count from the normalised stroke is passed over in recognition. Null is ignored.
        if (t) g.AddTemplate(std::make_shared<T>(t->templateId, t->points));
    });
}

}  // namespace fern::host
