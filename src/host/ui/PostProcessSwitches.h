#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

namespace fern {
class Component;
class SceneObject;
}  // namespace fern

namespace fern::host {

// The UI layer switches a few settings of the post-processing component on its camera without knowing the
// component's class: it finds the component by its registered type name and writes registered fields by name,
// the way a template would fill them.
class PostProcessSwitches {
public:
    // The names the post-processing component is registered under, tried in turn.
    static constexpr std::string_view kTypeNames[] = {"VirazoZuvoZizeded", "Game.VirazoZuvoZizeded"};
    static constexpr std::string_view kAntialiasing = "antialiasing";
    static constexpr std::string_view kFxaaQuality = "fxaaQuality";
    static constexpr std::string_view kSceneBloom = "sceneBloom";

    // The post-processing component on `object`; null when the object has none (or the type is not known).
    static Component* Find(const SceneObject* object);
    // Writes a plain value (number, bool, text) into a registered field; false, with a warning, when the
    // field is unknown or refuses the value.
    static bool Set(Component& stack, std::string_view field, const nlohmann::json& value);
};

}  // namespace fern::host
