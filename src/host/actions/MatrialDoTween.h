#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"

namespace fern {
class SkinnedMeshRenderer;
}

namespace fern::host {

// Tweens material properties of a skinned mesh from given values back to the values the materials had when
// the tweens were added, pass after pass. It works on the skinned mesh renderer of its object, else the
// first one below it, and always on that renderer's own material instances, so the template's materials
// and other renderers keep their values.
class MatrialDoTween : public Component {
public:
    FERN_OBJECT(MatrialDoTween, Component)

    // One tweened property. tween() sets it for a progress in [0, 1]; reCover() puts back the end value.
    class TweenNode {
    public:
        explicit TweenNode(std::string name_) : name(std::move(name_)) {}
        virtual ~TweenNode() = default;
        virtual void tween(Material& /*material*/, float /*precent*/) const {}
        virtual void reCover(Material& /*material*/) const {}

        std::string name;
    };
    // value: the start given to the tween; targetValue: the material's value when it was added (the end).
    class FloatTween : public TweenNode {
    public:
        FloatTween(std::string name_, float start, float end)
            : TweenNode(std::move(name_)), value(start), targetValue(end) {}
        void tween(Material& material, float precent) const override;
        void reCover(Material& material) const override;

        float value;
        float targetValue;
    };
    class ColorTween : public TweenNode {
    public:
        ColorTween(std::string name_, Color start, Color end)
            : TweenNode(std::move(name_)), value(start), targetValue(end) {}
        void tween(Material& material, float precent) const override;
        void reCover(Material& material) const override;

        Color value;
        Color targetValue;
    };
    // The tweens of one material.
    struct MNode {
        Ref<Material> m_material;
        std::vector<std::unique_ptr<TweenNode>> m_tweens;
    };

    void SetProperty(int index, const std::string& name, float value);
    void InitTween(int count);
    void AddFloatTween(int index, const std::string& name, float value);
    void AddColorTween(int index, const std::string& name, Color value);
    void StartTween(float time, int loop);
    void ReCover();

    void update() override;

    std::vector<MNode> m_tweens;
    float m_time = 0.0f;
    float m_delay = 0.0f;
    int m_loop = 0;
    bool m_work = false;

private:
    SkinnedMeshRenderer* renderer() const;
    // The renderer's own instances (made on first use); empty without a renderer.
    std::vector<Material*> materials() const;
    void apply(float progress);
};

}  // namespace fern::host
