/*
 * Boots army debug on the map asset named in the scene, once at start, and then pins its own
 * transform on each update.
 */
#include "host/boot/MapEditor.h"

#include "engine/math/Vector3.h"
#include "host/boot/GameManager.h"
#include "host/map/MapGridBase.h"

namespace fern::host {

std::string MapEditor::MapName(std::string assetsName) {
    constexpr std::string_view kSuffix = ".asset";
    // Searches on from the place of the last cut, keeping what follows it: "arena.asset" gives
    // "arena", "a.asset.b" gives "a.b".
    for (size_t at = assetsName.find(kSuffix); at != std::string::npos; at = assetsName.find(kSuffix, at))
        assetsName.erase(at, kSuffix.size());
    return assetsName;
}

void MapEditor::start() {
    if (!MapGridBase::GameRunning() || AssetsName.empty()) return;
    if (GameManager* manager = GameManager::Instance()) manager->StartArmyDebug(MapName(AssetsName));
}

void MapEditor::update() {
    Transform* t = transform();
    t->setPosition(Vector3(0.0f, 0.0f, 0.0f));
    t->setLocalScale(Vector3(1.0f, 1.0f, 1.0f));
}

}  // namespace fern::host
