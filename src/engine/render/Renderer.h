#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"

namespace fern {

class Mesh;

// Something drawn with materials, in an order set by its sorting layer and order. Shared materials may be
// used by many renderers; material() gives this renderer a copy of its own on first use (an instance it
// owns), so changing it changes only this renderer.
class Renderer : public Component {
public:
    FERN_OBJECT(Renderer, Component)

    ~Renderer() override;

    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }
    const std::string& sortingLayerName() const { return sortingLayerName_; }
    void setSortingLayerName(std::string name) { sortingLayerName_ = std::move(name); }
    int sortingLayerID() const { return sortingLayerID_; }
    void setSortingLayerID(int id) { sortingLayerID_ = id; }

    // The first material slot, shared (null when empty).
    Material* sharedMaterial() const;
    void setSharedMaterial(Material* material);
    std::vector<Material*> sharedMaterials() const;
    void setSharedMaterials(const std::vector<Material*>& materials);

    // This renderer's own copy of the first slot, made on first use (null when the slot is empty).
    Material* material();
    // Replaces the first slot (the material is used as it is, not copied).
    void setMaterial(Material* material) { setSharedMaterial(material); }
    // Every slot as this renderer's own copy.
    std::vector<Material*> materials();
    void setMaterials(const std::vector<Material*>& materials) { setSharedMaterials(materials); }
    bool isInstance(const Material* material) const;

    // The geometry of a renderer that makes its own (lines, trails): world-space vertices, as triangles or one
    // strip, built for a camera at `cameraPosition` (for what faces the camera). False when there is nothing
    // to draw. Devices draw it with the first material slot, as they draw a mesh.
    virtual bool worldGeometry(Vector3 /*cameraPosition*/, Mesh& /*out*/) { return false; }

protected:
    // Only the concrete renderers exist on objects.
    Renderer();

private:
    Material* instanceOf(size_t slot);

    int sortingOrder_ = 0;
    std::string sortingLayerName_ = "Default";
    int sortingLayerID_ = 0;
    std::vector<Ref<Material>> slots_;
    std::vector<std::unique_ptr<Material>> instances_;
};

// Draws a mesh with its materials.
class MeshRenderer : public Renderer {
public:
    FERN_OBJECT(MeshRenderer, Renderer)
    bool receiveShadows = true;
    bool castShadows = true;
};

// Draws a sprite: a textured rectangle tinted by a colour, optionally flipped.
class SpriteRenderer : public Renderer {
public:
    FERN_OBJECT(SpriteRenderer, Renderer)
    Ref<Texture> sprite;
    Color color{1, 1, 1, 1};
    bool flipX = false;
    bool flipY = false;
};

}  // namespace fern
