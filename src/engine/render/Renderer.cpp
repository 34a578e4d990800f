/*
 * Keeps a renderer's material slots and makes private copies on demand. Slots refer to shared
 * materials without owning them until instanceOf swaps in a copy, which instances_ owns until the
 * renderer is destroyed; from then on the shared getters return that copy too.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

namespace fern {

Renderer::Renderer() = default;

Renderer::~Renderer() {
    for (auto& instance : instances_)
        releaseObject(*instance);
}

Material* Renderer::sharedMaterial() const {
    return slots_.empty() ? nullptr : slots_[0].get();
}

void Renderer::setSharedMaterial(Material* material) {
    // Only the first slot changes; further slots keep their materials.
    if (slots_.empty())
        slots_.emplace_back(material);
    else
        slots_[0] = material;
}

std::vector<Material*> Renderer::sharedMaterials() const {
    std::vector<Material*> out;
    for (const auto& slot : slots_)
        out.push_back(slot.get());
    return out;
}

void Renderer::setSharedMaterials(const std::vector<Material*>& materials) {
    slots_.assign(materials.begin(), materials.end());
}

bool Renderer::isInstance(const Material* material) const {
    return material && std::any_of(instances_.begin(), instances_.end(),
                                   [material](const auto& m) { return m.get() == material; });
}

Material* Renderer::instanceOf(size_t slot) {
    if (slot >= slots_.size()) return nullptr;
    Material* current = slots_[slot].get();
    // An instance is returned as it is. Without this test each call would make another copy, and a
    // pointer handed out earlier would no longer be the material in the slot.
    if (!current || isInstance(current)) return current;
    instances_.push_back(Material::copyOf(*current, current->name() + " (Instance)"));
    slots_[slot] = instances_.back().get();
    return instances_.back().get();
}

Material* Renderer::material() {
    return instanceOf(0);
}

std::vector<Material*> Renderer::materials() {
    std::vector<Material*> out;
    for (size_t i = 0; i < slots_.size(); ++i)
        out.push_back(instanceOf(i));
    return out;
}

}  // namespace fern
