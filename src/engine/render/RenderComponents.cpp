/*
 * Describes the render components to ComponentRegistry under the names that scenes and scripts
 * use. Each entry ties text keys to a component's data, either through a getter and setter pair or
 * straight to a public member. The animated components are added by a separate call at the end.
 */
#include "engine/render/RenderComponents.h"

#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/render/AnimationComponents.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenLine.h"

namespace fern {

// The strings are the outside names: a C++ member can be renamed freely, but changing a string
// breaks scenes that use it.
void registerRenderComponents() {
    // Camera values go through setters, so whatever a setter does with a value also applies to
    // values loaded by name.
    ComponentRegistry::add<Camera>("Camera")
        .property("orthographic", &Camera::orthographic, &Camera::setOrthographic)
        .property("fieldOfView", &Camera::fieldOfView, &Camera::setFieldOfView)
        .property("orthographicSize", &Camera::orthographicSize, &Camera::setOrthographicSize)
        .property("nearClipPlane", &Camera::nearClipPlane, &Camera::setNearClipPlane)
        .property("farClipPlane", &Camera::farClipPlane, &Camera::setFarClipPlane)
        .property("depth", &Camera::depth, &Camera::setDepth)
        .property("rect", &Camera::rect, &Camera::setRect)
        .property("backgroundColor", &Camera::backgroundColor, &Camera::setBackgroundColor)
        .property("cullingMask", &Camera::cullingMask, &Camera::setCullingMask)
        .property("clearFlags", &Camera::clearFlags, &Camera::setClearFlags)
        .property("allowMSAA", &Camera::allowMSAA, &Camera::setAllowMSAA)
        .property("allowHDR", &Camera::allowHDR, &Camera::setAllowHDR);
    // Light members are written directly, with no setter in between. The enum tables list the
    // accepted spellings, so a new LightType or LightShadows value needs a row here too. The key
    // "type" maps to the member lightType.
    ComponentRegistry::add<Light>("Light")
        .enumField("type", &Light::lightType,
                   {{"Spot", LightType::Spot},
                    {"Directional", LightType::Directional},
                    {"Point", LightType::Point},
                    {"Area", LightType::Area}})
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle)
        .enumField("shadows", &Light::shadows,
                   {{"None", LightShadows::None}, {"Hard", LightShadows::Hard}, {"Soft", LightShadows::Soft}})
        .field("shadowStrength", &Light::shadowStrength)
        .field("cullingMask", &Light::cullingMask);
    // Carries the sorting properties of the base class; the mesh and sprite entries below list
    // only their own members.
    ComponentRegistry::add<Renderer>("Renderer")
        .property("sortingOrder", &Renderer::sortingOrder, &Renderer::setSortingOrder)
        .property("sortingLayerName", &Renderer::sortingLayerName, &Renderer::setSortingLayerName);
    ComponentRegistry::add<MeshRenderer>("MeshRenderer")
        .field("receiveShadows", &MeshRenderer::receiveShadows)
        .field("castShadows", &MeshRenderer::castShadows);
    // Registered by name only, with no keys to set from a scene.
    ComponentRegistry::add<MeshFilter>("MeshFilter");
    ComponentRegistry::add<SpriteRenderer>("SpriteRenderer")
        .field("color", &SpriteRenderer::color)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY);
    using LR = LineRenderer;
    // The lambdas give the "positions" property a plain std::vector<Vector3> to set; the vector is
    // owned by the lambda, so it lives until setPositions() returns. The other keys bind the
    // member functions directly.
    ComponentRegistry::add<LR>("LineRenderer")
        .property(
            "positions", [](const LR& r) { return r.positions(); },
            [](LR& r, std::vector<Vector3> positions) { r.setPositions(positions); })
        .property("loop", &LR::loop, &LR::setLoop)
        .property("useWorldSpace", &LR::useWorldSpace, &LR::setUseWorldSpace)
        .property("startWidth", &LR::startWidth, &LR::setStartWidth)
        .property("endWidth", &LR::endWidth, &LR::setEndWidth)
        .property("startColor", &LR::startColor, &LR::setStartColor)
        .property("endColor", &LR::endColor, &LR::setEndColor)
        .property("faceNormal", &LR::faceNormal, &LR::setFaceNormal);
    // Made by ScreenLine::create, not from scenes: no scene fields.
    ComponentRegistry::add<ScreenLine>("ScreenLine");
    // Keeps the single entry point complete: a caller of this function needs no second call for
    // the animated components.
    registerAnimationComponents();
}

}  // namespace fern
