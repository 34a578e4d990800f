#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Transform.h"

namespace fern {

class LayerTable;
class Resources;
class SceneObject;
class World;

// Builds object trees from the scene format: scenes (several roots, which may refer to each other through
// "..") and templates (one root; references stay inside it). Every failure names the source file, the object
// path and, where it applies, the component and field. The caller holds the world's lifecycle around build()
// and releases it once the objects should wake up; on failure nothing built is left behind. Objects built
// under a parent count its levels too: a file that would nest deeper than kMaxSceneDepth there is refused.
class SceneBuilder {
public:
    SceneBuilder(World& world, Resources& resources, const LayerTable& layers, std::string source,
                 bool sceneLevel);

    bool build(const nlohmann::json& objects, Transform* parent, std::vector<SceneObject*>& roots,
               std::string& error);

private:
    World& world_;
    Resources& resources_;
    const LayerTable& layers_;
    std::string source_;
    bool sceneLevel_;
};

}  // namespace fern
