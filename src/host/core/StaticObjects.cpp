#include "host/core/StaticObjects.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace fern::host {

std::vector<Ref<SceneObject>>& StaticObjects::_static() {
    static std::vector<Ref<SceneObject>> list;
    return list;
}

void StaticObjects::awake() {
    Engine::current()->scenes().dontDestroyOnLoad(sceneObject());
    _static().push_back(sceneObject());
}

void StaticObjects::onDestroy() {
    auto& list = _static();
    SceneObject* own = sceneObject();
    // Only the first entry: an object that carries two of these components is listed twice.
    auto it =
        std::find_if(list.begin(), list.end(), [own](const Ref<SceneObject>& r) { return r.get() == own; });
    if (it != list.end()) list.erase(it);
}

void StaticObjects::DestoryAllStatic() {
    // Taken out first: each destruction removes its own entry from the list.
    std::vector<Ref<SceneObject>> objects;
    objects.swap(_static());
    Engine* engine = Engine::current();
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        if (engine && it->alive()) engine->world().destroyImmediate(it->get());
    _static().clear();
}

}  // namespace fern::host
