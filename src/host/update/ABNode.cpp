/*
 * Loads assets from one bundle and keeps the decoded objects in m_decoded, keyed by what they were
 * made as and by name. The typed loaders share one path: check that the bundle is loaded, look for
 * a kept object, otherwise fetch the asset, decode it and keep the result. They return plain
 * pointers to objects that the node owns, which last until ReleaseAB(true) or the end of the node.
 */
#include "host/update/ABNode.h"

#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/TextAsset.h"
#include "engine/render/TextureResources.h"
#include "engine/ui/Sprite.h"
#include "host/map/MapDataCodec.h"

namespace fern::host::Game {

ABNode::ABNode(std::unique_ptr<AssetBundle> bundle) : Object("ABNode"), m_ab(std::move(bundle)) {
    if (m_ab) setName(m_ab->name());
}

ABNode::~ABNode() {
    // The objects are still alive here. The map is declared after m_ab, so it is destroyed before
    // the bundle.
    for (auto& [name, object] : m_decoded)
        releaseObject(*object);
}

Asset* ABNode::Load(std::string_view name, AssetType type) {
    if (!isLoaded()) return nullptr;
    return m_ab->loadAsset(name, type);
}

Asset* ABNode::Load(std::string_view name) {
    if (!isLoaded()) return nullptr;
    return m_ab->loadAsset(name);
}

template <class T>
T* ABNode::decoded(Made made, std::string_view name) const {
    // The cast is unchecked, so a Made value must always go with the same T in decoded and keep.
    auto it = m_decoded.find(Key(made, std::string(name)));
    return it == m_decoded.end() ? nullptr : static_cast<T*>(it->second.get());
}

template <class T>
T* ABNode::keep(Made made, std::string_view name, std::unique_ptr<T> object) {
    // Taken before the move, which leaves object empty.
    T* out = object.get();
    m_decoded[Key(made, std::string(name))] = std::move(object);
    return out;
}

Template* ABNode::LoadPrefab(std::string_view name) {
    // This check comes before the look-up, so once the bundle is unloaded even a kept name gives
    // null.
    if (!isLoaded()) return nullptr;
    if (Template* known = decoded<Template>(Made::Template, name)) return known;
    Asset* asset = m_ab->loadAsset(name, AssetType::Template);
    if (!asset) return nullptr;
    std::string error;
    std::unique_ptr<Template> made =
        Template::parse(asset->text(), std::string(name), m_ab->name() + ":" + std::string(name), error);
    // A failed parse is logged but not kept, so the next call for the name tries again.
    if (!made) {
        Log::error("ABNode.LoadPrefab: " + error);
        return nullptr;
    }
    return keep(Made::Template, name, std::move(made));
}

TextAsset* ABNode::LoadTextAsset(std::string_view name) {
    if (!isLoaded()) return nullptr;
    if (TextAsset* known = decoded<TextAsset>(Made::TextAsset, name)) return known;
    Asset* asset = m_ab->loadAsset(name, AssetType::Bytes);
    if (!asset) return nullptr;
    // The bytes are copied by range, so zero bytes inside the asset do not cut the text short.
    const auto& bytes = asset->bytes();
    return keep(Made::TextAsset, name,
                std::make_unique<TextAsset>(std::string(name), std::string(bytes.begin(), bytes.end())));
}

Texture2D* ABNode::LoadTexture(std::string_view name) {
    if (!isLoaded()) return nullptr;
    if (Texture2D* known = decoded<Texture2D>(Made::Texture, name)) return known;
    Asset* asset = m_ab->loadAsset(name, AssetType::Texture);
    if (!asset) return nullptr;
    std::string error;
    std::unique_ptr<Texture2D> texture = textureFromAsset(*asset, error);
    if (!texture) {
        Log::error("ABNode.LoadTexture: " + m_ab->name() + ": " + error);
        return nullptr;
    }
    return keep(Made::Texture, name, std::move(texture));
}

Sprite* ABNode::LoadSprite(std::string_view name) {
    if (!isLoaded()) return nullptr;
    if (Sprite* known = decoded<Sprite>(Made::Sprite, name)) return known;
    // Going through LoadTexture keeps the texture under its own key, so both kinds can share a
    // name. A 256 x 128 texture gives a sprite over the rectangle (0, 0, 256, 128).
    Texture2D* texture = LoadTexture(name);
    if (!texture) return nullptr;
    const Rect whole(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    return keep(Made::Sprite, name, std::make_unique<Sprite>(texture, whole, Vector4{}, 100.0f, std::string(name)));
}

MapData* ABNode::LoadMapData(std::string_view name) {
    if (!isLoaded()) return nullptr;
    if (MapData* known = decoded<MapData>(Made::MapData, name)) return known;
    Asset* asset = m_ab->loadAsset(name, AssetType::MapData);
    if (!asset) return nullptr;
    std::string error;
    std::unique_ptr<MapData> data = MapDataCodec::FromBytes(asset->bytes(), error);
    if (!data) {
        Log::error("ABNode.LoadMapData: " + m_ab->name() + ":" + std::string(name) + ": " + error);
        return nullptr;
    }
    data->setName(std::string(name));
    return keep(Made::MapData, name, std::move(data));
}

Object* ABNode::LoadAudioClip(std::string_view name) {
    Log::warning("ABNode.LoadAudioClip: bundles hold no sounds; \"" + std::string(name) + "\" gives nothing");
    return nullptr;
}

void ABNode::ReleaseAB(bool unloadAllLoadedObjects) {
    if (!m_ab) return;
    m_ab->unload(unloadAllLoadedObjects);
    // The decoded objects stay in the map after this return, and the destructor releases them.
    if (!unloadAllLoadedObjects) return;
    for (auto& [name, object] : m_decoded)
        releaseObject(*object);
    // Emptied so that the destructor does not release the same objects a second time.
    m_decoded.clear();
}

}  // namespace fern::host::Game
