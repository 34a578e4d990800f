#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fern {

class LayerTable;
class Resources;
class SceneObject;
class World;

// Loads scenes from <app>/Data/Scenes/<name>.scene.json. loadScene() swaps at the end of the current frame:
// the new scene's objects are built first (a broken scene leaves the current one running and logs why), then
// every root object not marked persistent is destroyed, then the new objects wake up in load order
// (awake and onEnable; start before their first update).
class SceneManager {
public:
    SceneManager(World& world, Resources& resources, const LayerTable& layers,
                 std::filesystem::path scenesDir);

    void loadScene(std::string name);
    // Loads now (outside a frame, e.g. at boot); false with the reason (also logged).
    bool loadSceneImmediate(const std::string& name, std::string* error = nullptr);
    bool hasPendingLoad() const { return pending_.has_value(); }
    const std::string& activeSceneName() const { return active_; }

    // Keeps the object's root across scene loads (a child marks its root, with a warning).
    void dontDestroyOnLoad(SceneObject* object);

    // Called with the scene's name after each successful load.
    int addLoadedListener(std::function<void(const std::string&)> listener);
    void removeLoadedListener(int id);

    // The engine calls this at the end of the frame.
    void processPending();

private:
    World& world_;
    Resources& resources_;
    const LayerTable& layers_;
    std::filesystem::path scenesDir_;
    std::optional<std::string> pending_;
    std::string active_;
    std::vector<std::pair<int, std::function<void(const std::string&)>>> listeners_;
    int nextListener_ = 1;
};

}  // namespace fern
