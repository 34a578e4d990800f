#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Gradient.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIVertex.h"

namespace fern::host {

// Rebuilds a UI graphic's triangles so the outline shader can draw a border around each glyph or sprite:
// every triangle grows by OutlineWidth, its texture coordinates by the matching texture distance, and the
// vertices carry the incoming texture rectangle, the outline colour and the width.
class CxOutline : public Component, public MeshModifier {
public:
    FERN_OBJECT(CxOutline, Component)

    void awake() override;
    void ModifyMesh(std::vector<UIVertex>& triangles) override;

    Color OutlineColor = Color::white();
    float OutlineWidth = 1.0f;
    // One list for every outline: the rebuilt triangles are copied out of it.
    static inline std::vector<UIVertex> m_VetexList;
};

// Tints a graphic's vertices along a colour gradient, vertically or horizontally.
class CxGradient : public Component, public MeshModifier {
public:
    FERN_OBJECT(CxGradient, Component)
    enum class VType { Horizontal = 0, Vertical = 1 };

    void ModifyMesh(std::vector<UIVertex>& triangles) override;
    Color BlendColor(Color colorA, Color colorB) const;

    VType GradientType() const { return _gradientType; }
    void SetGradientType(VType type);
    int BlendMode() const { return _blendMode; }
    void SetBlendMode(int mode);
    float Offset() const { return _offset; }
    void SetOffset(float offset);
    const Gradient& EffectGradient() const { return _effectGradient; }
    void SetEffectGradient(Gradient gradient);

    VType _gradientType = VType::Vertical;
    int _blendMode = 2;  // 0 replace, 1 add, 2 multiply
    float _offset = 0.0f;
    Gradient _effectGradient;

private:
    void refresh();
};

// Drives a blur material on the UI image of its object: "_Distance" is the blur step in texture space for
// FuzzyPixels pixels, "_Fuzzy" (m_z) how much of the blur shows.
class UIImageFuzzy : public Component {
public:
    FERN_OBJECT(UIImageFuzzy, Component)

    ~UIImageFuzzy() override;
    void awake() override;
    void start() override;
    void update() override;

    void SetFuzzyPixel(int pixel);
    void SetFuzzyValue(float z);

    int FuzzyPixels = 1;
    Ref<Material> FuzzyMaterial;
    Ref<Material> m_material;
    bool ReMaterial = false;
    Ref<Image> m_image;
    float m_z = 0.0f;

private:
    std::unique_ptr<Material> m_copy;
};

}  // namespace fern::host
