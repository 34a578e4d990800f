#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/assets/AssetBundle.h"
#include "engine/core/Object.h"

namespace fern {
class Template;
class TextAsset;
}  // namespace fern

namespace fern::host::Game {

// A loaded asset bundle handed to scripts. Assets come out by name and type; the typed forms decode the
// asset into the object the engine works with (a template to instantiate, a text asset) and keep it, so
// that loading a name again gives the same object. Sprites and map data come out as their raw assets until
// their decoders take them over.
//
// After ReleaseAB the node loads nothing more. ReleaseAB(true) also destroys everything loaded through it;
// ReleaseAB(false) lets what was loaded live on (decoded objects as long as the node does).
class ABNode : public Object {
public:
    FERN_OBJECT(ABNode, Object)

    explicit ABNode(std::unique_ptr<AssetBundle> bundle);
    ~ABNode() override;

    std::unique_ptr<AssetBundle> m_ab;

    bool isLoaded() const { return m_ab && m_ab->isLoaded(); }

    // The named asset of the type; null when the bundle is gone or has no such asset.
    Asset* Load(std::string_view name, AssetType type);
    // Whatever its type.
    Asset* Load(std::string_view name);
    Template* LoadPrefab(std::string_view name);
    TextAsset* LoadTextAsset(std::string_view name);
    Asset* LoadSprite(std::string_view name);
    Asset* LoadMapData(std::string_view name);
    // Bundles carry no sounds: always null (logged).
    Object* LoadAudioClip(std::string_view name);
    void ReleaseAB(bool unloadAllLoadedObjects);

private:
    template <class T>
    T* decoded(std::string_view name) const;

    // Objects decoded from this bundle's assets, by asset name (a name holds one asset, so one object).
    std::map<std::string, std::unique_ptr<Object>, std::less<>> m_decoded;
};

}  // namespace fern::host::Game
