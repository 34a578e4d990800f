#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/ShaderValue.h"

namespace fern {

// A property a shader declares, with the value a new material starts from.
struct ShaderProperty {
    std::string name;
    ShaderValue defaultValue;
};

// A shader program known by name. Shaders are made by the registry and live as long as it does.
class Shader : public Object {
public:
    FERN_OBJECT(Shader, Object)

    Shader(std::string name, std::vector<ShaderProperty> properties, int renderQueue, int passCount);

    const std::vector<ShaderProperty>& properties() const { return properties_; }
    const ShaderProperty* findProperty(std::string_view name) const;
    int renderQueue() const { return renderQueue_; }
    int passCount() const { return passCount_; }
    // Whether the current render system's device can draw with it (false without a render system).
    bool isSupported() const;

    // The shader registered under this name in the current render system; null (and a "not found" error in
    // the log) when there is none.
    static Shader* find(std::string_view name);

    // Values every material sees unless it sets its own (current render system; ignored without one).
    static void setGlobalFloat(std::string_view name, float value);
    static void setGlobalInt(std::string_view name, int value);
    static void setGlobalVector(std::string_view name, Vector4 value);
    static void setGlobalColor(std::string_view name, Color value);
    static void setGlobalTexture(std::string_view name, Texture* value);
    static void setGlobalMatrix(std::string_view name, const Matrix4x4& value);
    static float getGlobalFloat(std::string_view name);
    static Vector4 getGlobalVector(std::string_view name);
    static Color getGlobalColor(std::string_view name);
    static Texture* getGlobalTexture(std::string_view name);
    static Matrix4x4 getGlobalMatrix(std::string_view name);
    static void enableKeyword(std::string_view keyword);
    static void disableKeyword(std::string_view keyword);
    static bool isKeywordEnabled(std::string_view keyword);

private:
    friend class ShaderRegistry;
    void redeclare(std::vector<ShaderProperty> properties, int renderQueue, int passCount);

    std::vector<ShaderProperty> properties_;
    int renderQueue_;
    int passCount_;
};

// Every shader by name. Registering a name again replaces the declaration of the shader already there (the
// same object, so materials made from it stay valid).
class ShaderRegistry {
public:
    static constexpr int kGeometryQueue = 2000;

    Shader* add(const std::string& name, std::vector<ShaderProperty> properties = {},
                int renderQueue = kGeometryQueue, int passCount = 1);
    // Null when unknown, without logging.
    Shader* get(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, std::unique_ptr<Shader>, std::less<>> shaders_;
};

}  // namespace fern
