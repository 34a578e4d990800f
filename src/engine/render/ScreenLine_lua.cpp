/*
 * Exposes ScreenLine and its Space enum to Lua scripts. The static functions forward to the C++
 * class, so scripts and engine code work on the same set of live lines, while the points, widths
 * and other settings bind straight to the public members. Writing a setting only changes the
 * component; Draw has to be called to carry it into the line renderer.
 */
#include <optional>
#include <string>
#include <vector>

#include "engine/lua/Class.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderBindings.h"
#include "engine/render/ScreenLine.h"

namespace fern::lua {

void bindScreenLine(lua_State* L) {
    using S = ScreenLine;
    Enum(L, "ScreenLineSpace").value("Screen", S::Space::Screen).value("World", S::Space::World);
    Class<S>(L, "ScreenLine")
        .base<Component>()
        .staticMethod("Create",
                      [](std::string name, std::vector<Vector3> points, std::optional<float> width,
                         std::optional<Color> color, std::optional<LineTopology> topology) {
                          // The C++ default arguments do not apply to a call made through this
                          // lambda, so they are repeated here: with all three optionals empty the
                          // line is 1 pixel wide, white and continuous. Keep them in step with
                          // create() in ScreenLine.h.
                          return S::create(std::move(name), std::move(points), width.value_or(1.0f),
                                           color.value_or(Color(1, 1, 1, 1)),
                                           topology.value_or(LineTopology::Continuous));
                      })
        .staticMethod("Find", [](const std::string& name) { return S::find(name); })
        .staticMethod("Remove", [](const std::string& name) { return S::remove(name); })
        .property("name", [](const S& s) { return s.lineName(); })
        .field("points", &S::points)
        .field("widths", &S::widths)
        .field("colors", &S::colors)
        .field("width", &S::width)
        .field("color", &S::color)
        .field("topology", &S::topology)
        .field("loop", &S::loop)
        .field("space", &S::space)
        .field("depth", &S::depth)
        .field("planeDistance", &S::planeDistance)
        .property(
            "camera", [](const S& s) { return s.camera.get(); },
            [](S& s, Camera* camera) { s.camera = Ref<Camera>(camera); })
        .property("renderer", &S::renderer)
        .method("Draw", &S::draw);
}

}  // namespace fern::lua
