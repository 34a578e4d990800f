#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/assets/AssetBundle.h"
#include "engine/core/Object.h"

namespace fern {
class Sprite;
class Template;
class TextAsset;
class Texture2D;
}  // namespace fern

namespace fern::host {
class MapData;
}

namespace fern::host::Game {

// A loaded asset bundle handed to scripts. Assets come out by name and type; the typed forms decode the
// asset into the object the engine works with (a template to instantiate, a text asset, a texture, a sprite
// over the whole of a texture, a map's data) and keep it, so that loading a name again gives the same object.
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
    // A picture of the bundle (its texture asset) decoded into a texture; a sprite of the same name shows
    // the same texture.
    Texture2D* LoadTexture(std::string_view name);
    Sprite* LoadSprite(std::string_view name);
    // The map data asset of that name, decoded; null (and a log line naming the fault) when it is damaged.
    MapData* LoadMapData(std::string_view name);
    // Bundles carry no sounds: always null (logged).
    Object* LoadAudioClip(std::string_view name);
    void ReleaseAB(bool unloadAllLoadedObjects);

private:
    // What a decoded object was made as: one picture gives both a texture and a sprite.
    enum class Made { Template, TextAsset, Texture, Sprite, MapData };
    using Key = std::pair<Made, std::string>;

    template <class T>
    T* decoded(Made made, std::string_view name) const;
    template <class T>
    T* keep(Made made, std::string_view name, std::unique_ptr<T> object);

    std::map<Key, std::unique_ptr<Object>> m_decoded;
};

}  // namespace fern::host::Game
