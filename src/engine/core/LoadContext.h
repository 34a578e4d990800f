#pragma once

#include <string>
#include <string_view>

namespace fern {

class Object;
class SceneObject;
struct TypeInfo;

// What a field reader needs from the loader building a scene or a template: references by relative path
// (from the object that holds the field), resources and templates. Failures return null and say why.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    virtual SceneObject* resolveObject(std::string_view path, std::string& error) = 0;
    virtual Object* loadResource(std::string_view path, const TypeInfo& type, std::string& error) = 0;
    virtual Object* loadTemplate(std::string_view path, std::string& error) = 0;
};

// Maps an object of a cloned tree to its clone; anything outside the tree maps to itself.
class CloneContext {
public:
    virtual ~CloneContext() = default;
    virtual Object* map(Object* original) const = 0;
};

}  // namespace fern
