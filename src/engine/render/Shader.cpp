/*
 * Implements shader declarations, the registry that owns them, and static access to global shader
 * values and keywords. The static calls look up RenderSystem::current() each time, so they act on
 * whichever system is current at that moment; without one, setters do nothing and getters return a
 * neutral value. The registry keeps one Shader object per name, and registering the name again
 * only rewrites that object's declaration.
 */
#include "engine/render/Shader.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"

namespace fern {
namespace {

ShaderGlobals* globals() {
    RenderSystem* system = RenderSystem::current();
    return system ? &system->shaderGlobals() : nullptr;
}

void setGlobal(std::string_view name, ShaderValue value) {
    if (ShaderGlobals* g = globals()) g->set(name, std::move(value));
}

// Null stands both for a name that was never set and for having no render system. The pointer
// leads into the system's own storage, so the getters below convert the value at once instead of
// keeping it.
const ShaderValue* global(std::string_view name) {
    ShaderGlobals* g = globals();
    return g ? g->find(name) : nullptr;
}

}  // namespace

// A pass count below 1 is raised to 1, so 0 or -3 still gives one pass. redeclare() repeats this
// rule and has to match it.
Shader::Shader(std::string name, std::vector<ShaderProperty> properties, int renderQueue, int passCount)
    : Object(std::move(name)),
      properties_(std::move(properties)),
      renderQueue_(renderQueue),
      passCount_(passCount < 1 ? 1 : passCount) {}

// Replaces the whole property list, so pointers obtained earlier from findProperty() must not be
// used afterwards. The name stays as it is, because the registry finds the shader by it.
void Shader::redeclare(std::vector<ShaderProperty> properties, int renderQueue, int passCount) {
    properties_ = std::move(properties);
    renderQueue_ = renderQueue;
    passCount_ = passCount < 1 ? 1 : passCount;
}

const ShaderProperty* Shader::findProperty(std::string_view name) const {
    for (const ShaderProperty& p : properties_)
        if (p.name == name) return &p;
    return nullptr;
}

bool Shader::isSupported() const {
    RenderSystem* system = RenderSystem::current();
    return system && system->device().supportsShader(name());
}

Shader* Shader::find(std::string_view name) {
    RenderSystem* system = RenderSystem::current();
    Shader* shader = system ? system->shaders().get(name) : nullptr;
    if (!shader) Log::error("Shader '" + std::string(name) + "' not found");
    return shader;
}

void Shader::setGlobalFloat(std::string_view name, float value) {
    setGlobal(name, value);
}
void Shader::setGlobalInt(std::string_view name, int value) {
    setGlobal(name, value);
}
void Shader::setGlobalVector(std::string_view name, Vector4 value) {
    setGlobal(name, value);
}
void Shader::setGlobalColor(std::string_view name, Color value) {
    setGlobal(name, value);
}
void Shader::setGlobalTexture(std::string_view name, Texture* value) {
    setGlobal(name, Ref<Texture>(value));
}
void Shader::setGlobalMatrix(std::string_view name, const Matrix4x4& value) {
    setGlobal(name, value);
}

// An unset name and a value with no numeric reading both give 0: a global set to the int 3 reads
// as 3.0, one set to a colour as 0.
float Shader::getGlobalFloat(std::string_view name) {
    const ShaderValue* v = global(name);
    return v ? asFloat(*v) : 0.0f;
}
Vector4 Shader::getGlobalVector(std::string_view name) {
    const ShaderValue* v = global(name);
    return v ? asVector(*v) : Vector4{};
}
Color Shader::getGlobalColor(std::string_view name) {
    const ShaderValue* v = global(name);
    return v ? asColor(*v) : Color{0, 0, 0, 0};
}
Texture* Shader::getGlobalTexture(std::string_view name) {
    const ShaderValue* v = global(name);
    return v ? asTexture(*v) : nullptr;
}
Matrix4x4 Shader::getGlobalMatrix(std::string_view name) {
    const ShaderValue* v = global(name);
    return v ? asMatrix(*v) : Matrix4x4::identity();
}

void Shader::enableKeyword(std::string_view keyword) {
    if (ShaderGlobals* g = globals()) g->enableKeyword(keyword);
}
void Shader::disableKeyword(std::string_view keyword) {
    if (ShaderGlobals* g = globals()) g->disableKeyword(keyword);
}
bool Shader::isKeywordEnabled(std::string_view keyword) {
    ShaderGlobals* g = globals();
    return g && g->isKeywordEnabled(keyword);
}

Shader* ShaderRegistry::add(const std::string& name, std::vector<ShaderProperty> properties, int renderQueue,
                            int passCount) {
    auto it = shaders_.find(name);
    if (it != shaders_.end()) {
        // Keep the object: materials refer to it.
        it->second->redeclare(std::move(properties), renderQueue, passCount);
        return it->second.get();
    }
    auto shader = std::make_unique<Shader>(name, std::move(properties), renderQueue, passCount);
    // Taken before the move below, which leaves `shader` null.
    Shader* raw = shader.get();
    shaders_.emplace(name, std::move(shader));
    return raw;
}

Shader* ShaderRegistry::get(std::string_view name) const {
    auto it = shaders_.find(name);
    return it == shaders_.end() ? nullptr : it->second.get();
}

// The names come out in sorted order, because the map is ordered by name.
std::vector<std::string> ShaderRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [name, shader] : shaders_)
        out.push_back(name);
    return out;
}

}  // namespace fern
