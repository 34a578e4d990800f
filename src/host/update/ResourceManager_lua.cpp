/*
 * Makes the resource manager, its bundle nodes and raw assets usable from Lua scripts. Members
 * whose signatures suit a script are bound directly, and small lambdas adapt the others, filling
 * in defaults, copying data or handing over ownership. A script typically asks the manager for a
 * model with LoadModelAB, receives a Game.ABNode in its callback and calls Load on it, which picks
 * the decoder from the type name. Script callbacks are held as function handles that have to be
 * released once they are no longer needed.
 */
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/Asset.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/TextAsset.h"
#include "engine/lua/Class.h"
#include "engine/ui/Sprite.h"
#include "host/HostBindings.h"
#include "host/map/MapData.h"
#include "host/update/ABNode.h"
#include "host/update/ResourceManager.h"

namespace fern::host {

namespace {

using Game::ABNode;
using Game::ResourceManager;

// Load(name [, type]): the type is an asset type name ("bytes", "template", "texture", ...) or the class
// scripts know ("TextAsset", "Template", "Texture2D", "Sprite"); the decoded classes come out decoded, the
// rest as raw assets.
Object* loadTyped(ABNode& node, std::string_view name, const std::optional<std::string>& type) {
    // Without a type the node looks the asset up by name alone.
    if (!type) return node.Load(name);
    // The decoded classes are tested before the general type names, and this order decides the
    // result: "bytes" ends in LoadTextAsset and comes out as a text asset, although
    // assetTypeFromName further down may know the name too.
    if (*type == "Template" || *type == "template") return node.LoadPrefab(name);
    if (*type == "TextAsset" || *type == "bytes") return node.LoadTextAsset(name);
    if (*type == "Sprite" || *type == "sprite") return node.LoadSprite(name);
    if (*type == "Texture2D" || *type == "texture") return node.LoadTexture(name);
    if (*type == "MapData" || *type == "mapdata") return node.LoadMapData(name);
    if (auto assetType = assetTypeFromName(*type)) return node.Load(name, *assetType);
    // An unknown type is logged and answered with null, so the script gets no error raised and has
    // to test the result.
    Log::error("ABNode.Load: unknown asset type \"" + *type + "\"");
    return nullptr;
}

}  // namespace

void bindResourceManager(lua_State* L) {
    // The component is registered under the same name as the Lua class below; keep the two equal
    // when renaming.
    ComponentRegistry::add<ResourceManager>("Game.ResourceManager");

    // The getters copy into a std::string. bytes is built from a begin and end pair, so zero bytes
    // inside the data do not cut it short.
    lua::Class<Asset>(L, "Asset")
        .property("text", [](const Asset& a) { return std::string(a.text()); })
        .property("bytes", [](const Asset& a) { return std::string(a.bytes().begin(), a.bytes().end()); })
        .property("assetType", [](const Asset& a) { return std::string(assetTypeName(a.assetType())); });

    // m_ab hands out a plain pointer, and the node keeps its own hold on the bundle; a script
    // should not count on it after ReleaseAB.
    lua::Class<ABNode>(L, "Game.ABNode")
        .property("m_ab", [](const ABNode& n) { return n.m_ab.get(); })
        .method("Load", &loadTyped)
        .method("LoadPrefab", &ABNode::LoadPrefab)
        .method("LoadTextAsset", &ABNode::LoadTextAsset)
        .method("LoadSprite", &ABNode::LoadSprite)
        .method("LoadTexture", &ABNode::LoadTexture)
        .method("LoadAudioClip", &ABNode::LoadAudioClip)
        .method("LoadMapData", &ABNode::LoadMapData)
        .method("ReleaseAB", &ABNode::ReleaseAB);

    // ResourceFull gets a getter and no setter, so scripts can read it while the C++ side decides
    // its value. The Edit_ loaders at the end accept a name and answer null for every one.
    lua::Class<ResourceManager>(L, "Game.ResourceManager")
        .base<Component>()
        .field("UseEditResouce", &ResourceManager::UseEditResouce)
        .property("ResourceFull", [](const ResourceManager& m) { return m.ResourceFull; })
        .property("ResourceVersion", &ResourceManager::ResourceVersion)
        .method("CleanGameData", &ResourceManager::CleanGameData)
        .method("IsModelPositionLocal", &ResourceManager::IsModelPositionLocal)
        .method("GetModelResSize", &ResourceManager::GetModelResSize)
        .method("StartDLNetResource",
                [](ResourceManager& self, lua::LuaFunctionRef handle, std::optional<std::int32_t> delayTime) {
                    // A script that leaves out the delay gets 300, which downloadRoutine later
                    // uses as the wait before a retry; StartDLNetResource(f, 10) would wait 10
                    // instead.
                    self.StartDLNetResource(std::move(handle), delayTime.value_or(300));
                })
        .method("GetDlCurModelName", &ResourceManager::GetDlCurModelName)
        .method("GetDlCurSize", &ResourceManager::GetDlCurSize)
        .method("GetDLState", &ResourceManager::GetDLState)
        .method("PreDLResource", &ResourceManager::PreDLResource)
        .method("LoadInSidePrefab", &ResourceManager::LoadInSidePrefab)
        .method("LoadInSideSprite", &ResourceManager::LoadInSideSprite)
        .method("LoadModelAB_async", &ResourceManager::LoadModelAB_async)
        .method("LoadModelAB",
                [](ResourceManager& self, std::string_view modelName, lua::LuaFunctionRef func) {
                    // Called once and released, whatever the outcome.
                    self.LoadModelAB(modelName,
                                     [func = std::move(func)](std::unique_ptr<ABNode> node) mutable {
                                         // The load may end long after the request, when the
                                         // script function is no longer alive.
                                         if (!func.isAlive()) return;
                                         try {
                                             // On success the node moves to the script, which then
                                             // owns it. On failure the script receives false and
                                             // no second argument.
                                             if (node)
                                                 func.call(true, std::move(node));
                                             else
                                                 func.call(false);
                                         } catch (const std::exception& e) {
                                             // A script error stops here, so it does not travel
                                             // into the loader and the release below still runs.
                                             Log::error(std::string("LoadModelAB: ") + e.what());
                                         }
                                         func.release();
                                     });
                })
        .method("Edit_LoadPrefab", [](ResourceManager&, std::string_view) -> Object* { return nullptr; })
        .method("Edit_LoadAudioClip", [](ResourceManager&, std::string_view) -> Object* { return nullptr; })
        .method("Edit_LoadTextAsset", [](ResourceManager&, std::string_view) -> Object* { return nullptr; })
        .method("Edit_LoadSprite", [](ResourceManager&, std::string_view) -> Object* { return nullptr; })
        .method("Edit_LoadMapData", [](ResourceManager&, std::string_view) -> Object* { return nullptr; });
}

}  // namespace fern::host
