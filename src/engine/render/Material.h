#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderValue.h"

namespace fern {

// A shader with the values to draw it with: properties by name, keywords and a render queue. A new
// material starts from its shader's declared defaults. Reads of a name the material does not hold fall back
// to the global shader value of that name, then to the kind's zero.
class Material : public Object {
public:
    FERN_OBJECT(Material, Object)

    // The render queue the shader decides.
    static constexpr int kQueueFromShader = -1;

    explicit Material(Shader* shader, std::string name = {});
    // A copy with the same shader, values, keywords and queue.
    static std::unique_ptr<Material> copyOf(const Material& other, std::string name);

    Shader* shader() const { return shader_.get(); }
    // Keeps values already set; adds the new shader's defaults for names not set yet.
    void setShader(Shader* shader);

    void setFloat(std::string_view name, float value) { set(name, value); }
    void setInt(std::string_view name, int value) { set(name, value); }
    void setVector(std::string_view name, Vector4 value) { set(name, value); }
    void setColor(std::string_view name, Color value) { set(name, value); }
    void setTexture(std::string_view name, Texture* value) { set(name, Ref<Texture>(value)); }
    void setMatrix(std::string_view name, const Matrix4x4& value) { set(name, value); }
    float getFloat(std::string_view name) const;
    int getInt(std::string_view name) const;
    Vector4 getVector(std::string_view name) const;
    Color getColor(std::string_view name) const;
    Texture* getTexture(std::string_view name) const;
    Matrix4x4 getMatrix(std::string_view name) const;
    // Declared by the shader or set on this material.
    bool hasProperty(std::string_view name) const;
    const std::map<std::string, ShaderValue, std::less<>>& values() const { return values_; }

    // The usual main colour and texture ("_Color", "_MainTex").
    Color color() const { return getColor("_Color"); }
    void setColor(Color value) { setColor("_Color", value); }
    Texture* mainTexture() const { return getTexture("_MainTex"); }
    void setMainTexture(Texture* value) { setTexture("_MainTex", value); }

    // A texture's tiling and offset, kept as shaders read them: the vector "<name>_ST" = (scale x, scale y,
    // offset x, offset y). Unset, the scale reads (1, 1) and the offset (0, 0).
    Vector2 textureScale(std::string_view name) const;
    void setTextureScale(std::string_view name, Vector2 scale);
    Vector2 textureOffset(std::string_view name) const;
    void setTextureOffset(std::string_view name, Vector2 offset);
    Vector2 mainTextureScale() const { return textureScale("_MainTex"); }
    void setMainTextureScale(Vector2 scale) { setTextureScale("_MainTex", scale); }
    Vector2 mainTextureOffset() const { return textureOffset("_MainTex"); }
    void setMainTextureOffset(Vector2 offset) { setTextureOffset("_MainTex", offset); }

    void enableKeyword(std::string_view keyword);
    void disableKeyword(std::string_view keyword);
    bool isKeywordEnabled(std::string_view keyword) const;
    std::vector<std::string> shaderKeywords() const;
    void setShaderKeywords(const std::vector<std::string>& keywords);

    // The shader's queue unless one was set; kQueueFromShader resets it.
    int renderQueue() const;
    void setRenderQueue(int queue) { renderQueue_ = queue < kQueueFromShader ? kQueueFromShader : queue; }
    int passCount() const { return shader_ ? shader_->passCount() : 0; }

private:
    void set(std::string_view name, ShaderValue value);
    const ShaderValue* lookup(std::string_view name) const;
    Vector4 scaleOffset(std::string_view name) const;

    Ref<Shader> shader_;
    std::map<std::string, ShaderValue, std::less<>> values_;
    std::set<std::string, std::less<>> keywords_;
    int renderQueue_ = kQueueFromShader;
};

}  // namespace fern
