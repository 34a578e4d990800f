/*
 * Replaces the running scene with one read from disk. A request is only stored until
 * processPending() passes it to loadSceneImmediate(), which reads and checks the file, builds the
 * new objects beside the old ones under a held lifecycle, and then destroys the old roots.
 * Listeners hear of the scene last, and a failure at any earlier step leaves the old objects in
 * place.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/SceneBuilder.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace fern {

namespace {
// Accepts names such as "forest/cave" and refuses "/cave", "a//b", "a/../b" and names with a
// backslash.
bool validSceneName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    std::stringstream parts(name);
    std::string part;
    while (std::getline(parts, part, '/'))
        if (part.empty() || part == "." || part == "..") return false;
    // getline() yields no empty last part for "a/", so the trailing slash needs its own test.
    return name.back() != '/';
}
}  // namespace

SceneManager::SceneManager(World& world, Resources& resources, const LayerTable& layers,
                           std::filesystem::path scenesDir)
    : world_(world), resources_(resources), layers_(layers), scenesDir_(std::move(scenesDir)) {}

// A second request before the end of the frame replaces the first.
void SceneManager::loadScene(std::string name) {
    pending_ = std::move(name);
}

void SceneManager::processPending() {
    if (!pending_) return;
    // The name is moved out and the request cleared before loading, so that a loadScene() call
    // made during the load stays queued for the next time.
    std::string name = std::move(*pending_);
    pending_.reset();
    loadSceneImmediate(name);
}

bool SceneManager::loadSceneImmediate(const std::string& name, std::string* error) {
    const std::string source = "Scenes/" + name + ".scene.json";
    auto failed = [&](const std::string& why) {
        Log::error("cannot load scene '" + name + "': " + why);
        if (error) *error = why;
        return false;
    };
    if (!validSceneName(name)) return failed("bad scene name");
    std::filesystem::path file = scenesDir_ / (name + ".scene.json");
    std::ifstream in(file, std::ios::binary);
    if (!in) return failed("cannot read " + file.string());
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded()) return failed(source + ": not valid JSON");
    std::string why;
    const nlohmann::json* objects = sceneObjectsOf(doc, why);
    if (!objects) return failed(source + ": " + why);

    // Every way out below must release this hold, including the failed build.
    world_.holdLifecycle();
    SceneBuilder builder(world_, resources_, layers_, source, true);
    std::vector<SceneObject*> roots;
    if (!builder.build(*objects, nullptr, roots, why)) {
        world_.releaseLifecycle();
        return failed(why);
    }
    // The old roots are collected before the first is destroyed, because destroying changes the
    // list being walked. The new roots are already in that list and must be left out.
    std::vector<Ref<SceneObject>> old;
    for (Transform* t : world_.roots()) {
        SceneObject* o = t->sceneObject();
        if (!o->isPersistent() && std::find(roots.begin(), roots.end(), o) == roots.end())
            old.emplace_back(o);
    }
    for (auto& ref : old)
        if (SceneObject* o = ref.get()) world_.destroyImmediate(o);
    world_.releaseLifecycle();
    active_ = name;
    // Iterates over a copy, so a listener may add or remove listeners; one removed during this
    // round is still called in it.
    auto listeners = listeners_;
    for (auto& [id, listener] : listeners)
        listener(name);
    return true;
}

void SceneManager::dontDestroyOnLoad(SceneObject* object) {
    if (!object || object->isDestroyed()) return;
    SceneObject* root = object->transform()->root()->sceneObject();
    if (root != object)
        Log::warning("dontDestroyOnLoad('" + object->name() + "'): only roots persist; keeping its root '" +
                     root->name() + "'");
    // The flag goes on the root because loading checks only roots.
    root->persistent_ = true;
}

int SceneManager::addLoadedListener(std::function<void(const std::string&)> listener) {
    int id = nextListener_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void SceneManager::removeLoadedListener(int id) {
    std::erase_if(listeners_, [id](const auto& p) { return p.first == id; });
}

}  // namespace fern
