#pragma once

#include <string>

namespace fern {

class Component;
class Engine;
class SceneObject;
class Template;
class Transform;

// Builds a template's object tree under `parent` (or at the root) and wakes it up. Null on failure, with the
// reason in `error` when given, else in the log.
SceneObject* instantiate(Engine& engine, const Template& tmpl, Transform* parent = nullptr,
                         std::string* error = nullptr);
// Clones an object tree through the registered fields of its components. References that point into the
// original tree point to the clone's counterparts; others are kept. Without a parent the clone takes the
// original's world pose, with one it keeps the original's local values. Components of unregistered types
// are left out (with an error in the log).
SceneObject* instantiate(Engine& engine, const SceneObject& original, Transform* parent = nullptr);
// Clones the component's object and returns the clone's counterpart of the component.
Component* instantiate(Engine& engine, const Component& original, Transform* parent = nullptr);

// The same on the current engine.
SceneObject* instantiate(const Template& tmpl, Transform* parent = nullptr, std::string* error = nullptr);
SceneObject* instantiate(const SceneObject& original, Transform* parent = nullptr);
Component* instantiate(const Component& original, Transform* parent = nullptr);

}  // namespace fern
