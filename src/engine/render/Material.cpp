/*
 * Stores shader inputs by name and resolves reads through a chain: the material's own value, then
 * the global of that name, then a fixed fallback per kind. Assigning a shader copies its declared
 * defaults into the same map that explicit sets write to, so the two cannot be told apart later.
 * The typed getters share lookup(), and texture tiling and offset are packed into one vector
 * property next to the texture.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"

namespace fern {

Material::Material(Shader* shader, std::string name) : Object(std::move(name)) {
    // The parameter `name` was moved from and hides the method, hence this->name() here and below.
    if (!shader) Log::warning("Material '" + this->name() + "' made without a shader");
    setShader(shader);
    if (this->name().empty() && shader) setName(shader->name());
}

std::unique_ptr<Material> Material::copyOf(const Material& other, std::string name) {
    // The constructor seeds the shader's defaults, then the assignments replace those maps whole.
    // An empty name gives the copy its shader's name, not the name of `other`.
    auto copy = std::make_unique<Material>(other.shader(), std::move(name));
    copy->values_ = other.values_;
    copy->keywords_ = other.keywords_;
    copy->renderQueue_ = other.renderQueue_;
    return copy;
}

void Material::setShader(Shader* shader) {
    shader_ = shader;
    if (!shader) return;
    // Defaults from an earlier shader count as values already set. If the old shader declared 0.5
    // for a name and the new one declares 1, the material keeps 0.5. A null shader leaves the
    // values alone.
    for (const ShaderProperty& p : shader->properties())
        if (values_.find(p.name) == values_.end()) values_.emplace(p.name, p.defaultValue);
}

void Material::set(std::string_view name, ShaderValue value) {
    if (name.empty()) {
        Log::warning("Material '" + this->name() + "': a property needs a name");
        return;
    }
    // Searching by string_view allocates no key; a std::string is made just for a new entry. An
    // existing value is replaced whole, whatever kind it was.
    auto it = values_.find(name);
    if (it == values_.end())
        values_.emplace(std::string(name), std::move(value));
    else
        it->second = std::move(value);
}

const ShaderValue* Material::lookup(std::string_view name) const {
    auto it = values_.find(name);
    // Defaults live in values_, so a property the shader declares is found here and a global of
    // the same name does not show through.
    if (it != values_.end()) return &it->second;
    RenderSystem* system = RenderSystem::current();
    return system ? system->shaderGlobals().find(name) : nullptr;
}

float Material::getFloat(std::string_view name) const {
    const ShaderValue* v = lookup(name);
    return v ? asFloat(*v) : 0.0f;
}
int Material::getInt(std::string_view name) const {
    const ShaderValue* v = lookup(name);
    return v ? asInt(*v) : 0;
}
Vector4 Material::getVector(std::string_view name) const {
    const ShaderValue* v = lookup(name);
    return v ? asVector(*v) : Vector4{};
}
// The fallback is transparent black, not white.
Color Material::getColor(std::string_view name) const {
    const ShaderValue* v = lookup(name);
    return v ? asColor(*v) : Color{0, 0, 0, 0};
}
Texture* Material::getTexture(std::string_view name) const {
    const ShaderValue* v = lookup(name);
    return v ? asTexture(*v) : nullptr;
}
// Falls back to identity, so an unset matrix leaves what it multiplies unchanged.
Matrix4x4 Material::getMatrix(std::string_view name) const {
    const ShaderValue* v = lookup(name);
    return v ? asMatrix(*v) : Matrix4x4::identity();
}

Vector4 Material::scaleOffset(std::string_view name) const {
    const ShaderValue* v = lookup(std::string(name) + "_ST");
    return v ? asVector(*v) : Vector4{1, 1, 0, 0};
}

Vector2 Material::textureScale(std::string_view name) const {
    Vector4 st = scaleOffset(name);
    return {st.x, st.y};
}

void Material::setTextureScale(std::string_view name, Vector2 scale) {
    // Both halves share one vector, so it is read before writing: scale (2, 2) on (1, 1, 0.5, 0)
    // stores (2, 2, 0.5, 0). If the current value comes from a global, its offset is copied into
    // this material.
    Vector4 st = scaleOffset(name);
    setVector(std::string(name) + "_ST", {scale.x, scale.y, st.z, st.w});
}

Vector2 Material::textureOffset(std::string_view name) const {
    Vector4 st = scaleOffset(name);
    return {st.z, st.w};
}

void Material::setTextureOffset(std::string_view name, Vector2 offset) {
    Vector4 st = scaleOffset(name);
    setVector(std::string(name) + "_ST", {st.x, st.y, offset.x, offset.y});
}

bool Material::hasProperty(std::string_view name) const {
    // Globals are not consulted, so this can be false for a name whose getter still returns a
    // global value.
    return values_.find(name) != values_.end() || (shader_ && shader_->findProperty(name));
}

void Material::enableKeyword(std::string_view keyword) {
    if (!keyword.empty()) keywords_.emplace(keyword);
}

void Material::disableKeyword(std::string_view keyword) {
    auto it = keywords_.find(keyword);
    if (it != keywords_.end()) keywords_.erase(it);
}

bool Material::isKeywordEnabled(std::string_view keyword) const {
    return keywords_.find(keyword) != keywords_.end();
}

std::vector<std::string> Material::shaderKeywords() const {
    // The set yields the keywords sorted and without duplicates, not in the order they were
    // enabled.
    return {keywords_.begin(), keywords_.end()};
}

void Material::setShaderKeywords(const std::vector<std::string>& keywords) {
    keywords_.clear();
    for (const std::string& k : keywords)
        enableKeyword(k);
}

int Material::renderQueue() const {
    // A queue set on the material wins, then the shader's; without a shader the geometry queue
    // applies.
    if (renderQueue_ != kQueueFromShader) return renderQueue_;
    return shader_ ? shader_->renderQueue() : ShaderRegistry::kGeometryQueue;
}

}  // namespace fern
