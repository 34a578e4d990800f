/*
 * Gives the scene and template tests one component whose fields can be filled from JSON and one
 * that the registry does not know. registerTestComponents ties JSON keys to Gadget's members and
 * has to run before a scene naming "Test.Gadget" is loaded.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Template.h"
#include "engine/core/TextAsset.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace fern::test {

// A component with a field of every kind scenes can fill.
class Gadget : public Component {
public:
    FERN_OBJECT(Gadget, Component)
    enum class Mode { Slow = 0, Fast = 1 };

    bool flag = false;
    int count = 0;
    float speed = 0.0f;
    double precise = 0.0;
    std::string label;
    Vector3 axis;
    Quaternion turn;
    Color tint;
    Mode mode = Mode::Slow;
    std::vector<int> numbers;
    Ref<SceneObject> target;
    Ref<Gadget> buddy;
    Ref<Transform> anchor;
    std::vector<Ref<SceneObject>> list;
    Ref<TextAsset> text;
    Ref<Template> prefab;

    // What awake saw: loaders fill fields and references before anything wakes up.
    bool awakeSawTarget = false;
    // -1 marks that awake has not run, which keeps that case apart from the default count of 0.
    int awakeCount = -1;
    void awake() override {
        awakeSawTarget = static_cast<bool>(target);
        awakeCount = count;
    }
};

// Not registered: clones leave it out.
class Unlisted : public Component {
public:
    FERN_OBJECT(Unlisted, Component)
};

// Each string is the key a scene writes, so renaming one breaks the JSON that uses it.
// awakeSawTarget and awakeCount are not registered, so a scene cannot set them and they show only
// what awake recorded.
inline void registerTestComponents() {
    ComponentRegistry::add<Gadget>("Test.Gadget")
        .field("flag", &Gadget::flag)
        .field("count", &Gadget::count)
        .field("speed", &Gadget::speed)
        .field("precise", &Gadget::precise)
        .field("label", &Gadget::label)
        .field("axis", &Gadget::axis)
        .field("turn", &Gadget::turn)
        .field("tint", &Gadget::tint)
        .enumField("mode", &Gadget::mode, {{"Slow", Gadget::Mode::Slow}, {"Fast", Gadget::Mode::Fast}})
        .field("numbers", &Gadget::numbers)
        .field("target", &Gadget::target)
        .field("buddy", &Gadget::buddy)
        .field("anchor", &Gadget::anchor)
        .field("list", &Gadget::list)
        .field("text", &Gadget::text)
        .field("prefab", &Gadget::prefab);
}

}  // namespace fern::test
