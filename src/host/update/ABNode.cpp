#include "host/update/ABNode.h"

#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/TextAsset.h"

namespace fern::host::Game {

ABNode::ABNode(std::unique_ptr<AssetBundle> bundle) : Object("ABNode"), m_ab(std::move(bundle)) {
    if (m_ab) setName(m_ab->name());
}

ABNode::~ABNode() {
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
T* ABNode::decoded(std::string_view name) const {
    auto it = m_decoded.find(name);
    if (it == m_decoded.end() || !it->second->isA<T>()) return nullptr;
    return static_cast<T*>(it->second.get());
}

Template* ABNode::LoadPrefab(std::string_view name) {
    if (!isLoaded()) return nullptr;
    if (Template* known = decoded<Template>(name)) return known;
    Asset* asset = m_ab->loadAsset(name, AssetType::Template);
    if (!asset) return nullptr;
    std::string error;
    std::unique_ptr<Template> made =
        Template::parse(asset->text(), std::string(name), m_ab->name() + ":" + std::string(name), error);
    if (!made) {
        Log::error("ABNode.LoadPrefab: " + error);
        return nullptr;
    }
    Template* out = made.get();
    m_decoded[std::string(name)] = std::move(made);
    return out;
}

TextAsset* ABNode::LoadTextAsset(std::string_view name) {
    if (!isLoaded()) return nullptr;
    if (TextAsset* known = decoded<TextAsset>(name)) return known;
    Asset* asset = m_ab->loadAsset(name, AssetType::Bytes);
    if (!asset) return nullptr;
    const auto& bytes = asset->bytes();
    auto made = std::make_unique<TextAsset>(std::string(name), std::string(bytes.begin(), bytes.end()));
    TextAsset* out = made.get();
    m_decoded[std::string(name)] = std::move(made);
    return out;
}

Asset* ABNode::LoadSprite(std::string_view name) {
    return Load(name, AssetType::Sprite);
}

Asset* ABNode::LoadMapData(std::string_view name) {
    return Load(name, AssetType::MapData);
}

Object* ABNode::LoadAudioClip(std::string_view name) {
    Log::warning("ABNode.LoadAudioClip: bundles hold no sounds; \"" + std::string(name) + "\" gives nothing");
    return nullptr;
}

void ABNode::ReleaseAB(bool unloadAllLoadedObjects) {
    if (!m_ab) return;
    m_ab->unload(unloadAllLoadedObjects);
    if (!unloadAllLoadedObjects) return;
    for (auto& [name, object] : m_decoded)
        releaseObject(*object);
    m_decoded.clear();
}

}  // namespace fern::host::Game
