/*
 * Turns a JSON array of objects into live scene objects in two passes. The first walks the tree
 * depth first, creates each object, adds its components and reads their plain fields; the second
 * reads the object references, which may point at anything built in the first. Build holds the
 * state of one run and is also the LoadContext that field readers call back to resolve paths and
 * load resources. Any problem is thrown as a BuildFailure, which build() turns into an error text
 * after destroying the roots made so far.
 */
#include "engine/core/SceneBuilder.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/LayerTable.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace fern {

namespace {

using Json = nlohmann::json;

// Carries the finished message from any depth of the recursion straight to build(), the one place
// that catches it.
struct BuildFailure {
    std::string text;
};

// What the second pass needs to return to a component. The json pointer leads into the document
// given to build(), which must therefore stay unchanged until the references are resolved.
struct PendingComponent {
    Component* component;
    const ComponentType* type;
    const Json* json;
    SceneObject* holder;
    std::string where;  // "object 'a/b': component 'T'"
};

class Build : public LoadContext {
public:
    Build(World& world, Resources& resources, const LayerTable& layers, const std::string& source,
          bool sceneLevel)
        : world_(world), resources_(resources), layers_(layers), source_(source), sceneLevel_(sceneLevel) {}

    std::vector<SceneObject*> roots;
    std::vector<PendingComponent> pending;
    // The object whose component is being read, set by applyFields(); resolveObject() starts
    // relative paths from it.
    SceneObject* holder = nullptr;

    [[noreturn]] void fail(const std::string& where, const std::string& what) const {
        throw BuildFailure{source_ + ": " + where + ": " + what};
    }

    SceneObject* buildObject(const Json& j, Transform* parent, const std::string& parentPath, size_t index,
                             bool top, int depth = 1) {
        // Names the object by its zero-based place until its name is known, for example "object #2
        // under 'a/b'".
        std::string fallbackWhere =
            "object #" + std::to_string(index) + (parentPath.empty() ? "" : " under '" + parentPath + "'");
        if (depth > kMaxSceneDepth) {
            // Each level is a C++ frame here and in every walk of the tree later; a file must not be able to
            // run the stack out. The path of so deep an object is not worth printing whole.
            throw BuildFailure{source_ + ": objects nest deeper than " + std::to_string(kMaxSceneDepth) +
                               " levels (\"children\" inside \"children\")"};
        }
        if (!j.is_object()) fail(fallbackWhere, "an object must be a JSON object");
        static const std::unordered_set<std::string> kKeys = {"name", "active",     "layer",
                                                              "tag",  "components", "children"};
        std::string name = "GameObject";
        if (auto it = j.find("name"); it != j.end()) {
            if (!it->is_string()) fail(fallbackWhere, "\"name\" must be a string");
            name = it->get<std::string>();
        }
        // Names join into a path from the loaded root: child "b" of "a" gives "a/b". It serves
        // messages only, so siblings may share a name.
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        const std::string where = "object '" + path + "'";
        for (auto& [key, value] : j.items())
            if (!kKeys.count(key)) fail(where, "unknown key '" + key + "'");

        // The shapes of both arrays are checked before the object is created; their elements are
        // checked one by one later.
        const Json* components = nullptr;
        if (auto it = j.find("components"); it != j.end()) {
            if (!it->is_array()) fail(where, "\"components\" must be an array");
            components = &*it;
        }
        const Json* children = nullptr;
        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) fail(where, "\"children\" must be an array");
            children = &*it;
        }
        // The kind of transform is chosen when the object is created, so the component list is
        // searched ahead for a RectTransform. Malformed entries are passed over here and reported
        // by addComponent().
        bool ui = false;
        if (components) {
            for (const Json& c : *components) {
                auto type = c.is_object() ? c.find("type") : c.end();
                if (c.is_object() && type != c.end() && type->is_string() &&
                    type->get<std::string>() == "RectTransform")
                    ui = true;
            }
        }

        SceneObject* object = world_.createObject(name, ui);
        if (parent) object->transform()->setParent(parent, false);
        // Recorded right after creation, so that a failure in any later step finds this root and
        // tears it down together with the children already attached.
        if (top) roots.push_back(object);

        if (auto it = j.find("active"); it != j.end()) {
            if (!it->is_boolean()) fail(where, "\"active\" must be true or false");
            object->setActive(it->get<bool>());
        }
        if (auto it = j.find("tag"); it != j.end()) {
            if (!it->is_string()) fail(where, "\"tag\" must be a string");
            if (!it->get<std::string>().empty()) object->setTag(it->get<std::string>());
        }
        if (auto it = j.find("layer"); it != j.end()) {
            int layer = -1;
            if (it->is_string()) {
                layer = layers_.nameToLayer(it->get<std::string>());
                if (layer < 0) fail(where, "unknown layer '" + it->get<std::string>() + "'");
            } else if (it->is_number_integer()) {
                // The range is tested in 64 bits before narrowing: 4294967301 would otherwise
                // shrink to layer 5. A number written as 5.0 is a JSON float and falls to the
                // error below.
                int64_t n = it->get<int64_t>();
                if (n < 0 || n > 31) fail(where, "layer " + std::to_string(n) + " is outside 0..31");
                layer = static_cast<int>(n);
            } else {
                fail(where, "\"layer\" must be a layer name or number");
            }
            object->setLayer(layer);
        }

        if (components) {
            bool transformSeen = false;
            for (size_t i = 0; i < components->size(); ++i)
                addComponent(object, (*components)[i], where, i, transformSeen);
        }
        // Children come after the object's own components, so pending lists a parent's components
        // ahead of those of its descendants.
        if (children) {
            for (size_t i = 0; i < children->size(); ++i)
                buildObject((*children)[i], object->transform(), path, i, false, depth + 1);
        }
        return object;
    }

    void addComponent(SceneObject* object, const Json& j, const std::string& objectWhere, size_t index,
                      bool& transformSeen) {
        // The index stands in for the type name until that has been read; later messages use the
        // name.
        std::string where = objectWhere + ": component #" + std::to_string(index);
        if (!j.is_object()) fail(where, "a component must be a JSON object");
        auto typeIt = j.find("type");
        if (typeIt == j.end() || !typeIt->is_string()) fail(where, "missing \"type\"");
        const std::string typeName = typeIt->get<std::string>();
        where = objectWhere + ": component '" + typeName + "'";
        const ComponentType* type = ComponentRegistry::instance().findType(typeName);
        if (!type) fail(where, "unknown component type");

        Component* component = nullptr;
        // Every object already has its transform, so an entry of this kind only supplies fields
        // for the existing one. A second such entry is refused, even if one says Transform and the
        // other RectTransform.
        if (type->typeInfo()->isA(Transform::staticType())) {
            if (transformSeen) fail(where, "a second transform");
            transformSeen = true;
            component = object->transform();
        } else {
            if (!type->canCreate()) fail(where, "the type cannot be created");
            component = object->addComponent(*type);
            if (!component) fail(where, "the component could not be added");
        }
        // Unknown keys are refused before any field is read, so a misspelled field is an error and
        // not a silently kept default. "enabled" belongs to the component itself and is not looked
        // up among the type's fields.
        for (auto& [key, value] : j.items()) {
            if (key == "type") continue;
            if (key == "enabled") {
                if (!value.is_boolean()) fail(where + ": field 'enabled'", "expected true or false");
                component->setEnabled(value.get<bool>());
                continue;
            }
            if (!type->findField(key)) fail(where + ": field '" + key + "'", "unknown field");
        }
        // Queued even when the component has no references; the second pass then finds nothing to
        // read for it.
        pending.push_back({component, type, &j, object, where});
        applyFields(pending.back(), false);
    }

    // Fields in the type's order; object references only once the whole tree exists.
    void applyFields(const PendingComponent& p, bool references) {
        // Must be set before the reads below, since a field reader may call resolveObject() on
        // this context.
        holder = p.holder;
        for (const FieldInfo* field : p.type->allFields()) {
            if (field->objectReference != references) continue;
            auto value = p.json->find(field->name);
            // A field absent from the JSON keeps the value the component was created with.
            if (value == p.json->end()) continue;
            std::string error;
            if (!field->read(*p.component, *value, *this, error))
                fail(p.where + ": field '" + field->name + "'", error);
        }
    }

    // Runs once after all roots are built, so a reference may lead to an object that stands later
    // in the file, even under another root.
    void resolveReferences() {
        for (const PendingComponent& p : pending)
            applyFields(p, true);
    }

    // ---- LoadContext ----

    SceneObject* resolveObject(std::string_view path, std::string& error) override {
        // An empty path means the object that holds the component.
        if (path.empty()) return holder;
        // Walks one step at a time. From 'a/b', the path "../c" goes up to 'a' and then down to
        // 'a/c'. In a scene, "../d" from the root 'a' rises above the roots and then picks the
        // root 'd'. While top is true, at is null and must not be followed.
        SceneObject* at = holder;
        bool top = false;  // above the loaded roots (scenes only)
        size_t start = 0;
        // The bound includes path.size() so that a trailing slash yields one more, empty step:
        // "a/" has size 2, start becomes 2 and the step is reported as an error.
        while (start <= path.size()) {
            size_t slash = path.find('/', start);
            std::string_view step =
                path.substr(start, slash == std::string_view::npos ? path.size() - start : slash - start);
            if (step.empty()) {
                error = "empty step in path '" + std::string(path) + "'";
                return nullptr;
            }
            if (step == "..") {
                if (top) {
                    error = "path '" + std::string(path) + "' leads above the scene";
                    return nullptr;
                }
                // Tested before the parent is followed: a loaded root may have no parent, or one
                // that lies outside the loaded tree when it was built under an existing transform.
                if (std::find(roots.begin(), roots.end(), at) != roots.end()) {
                    if (!sceneLevel_) {
                        error = "path '" + std::string(path) + "' leads outside the template";
                        return nullptr;
                    }
                    top = true;
                    at = nullptr;
                } else {
                    at = at->transform()->parent()->sceneObject();
                }
            } else if (step != ".") {
                SceneObject* next = nullptr;
                if (top) {
                    // Roots may share a name; the first in load order wins.
                    for (SceneObject* r : roots)
                        if (r->name() == step) {
                            next = r;
                            break;
                        }
                } else if (Transform* t = at->transform()->find(step)) {
                    next = t->sceneObject();
                }
                if (!next) {
                    error = "path '" + std::string(path) + "' finds no object '" + std::string(step) + "'";
                    return nullptr;
                }
                at = next;
                top = false;
            }
            if (slash == std::string_view::npos) break;
            start = slash + 1;
        }
        // Reached when the last steps leave the walk above the roots, as with ".." from a root of
        // a scene.
        if (top || !at) {
            error = "path '" + std::string(path) + "' ends above the scene's objects";
            return nullptr;
        }
        return at;
    }

    Object* loadResource(std::string_view path, const TypeInfo& type, std::string& error) override {
        return resources_.load(path, &type, &error);
    }

    Object* loadTemplate(std::string_view path, std::string& error) override {
        return resources_.loadTemplate(path, &error);
    }

private:
    World& world_;
    Resources& resources_;
    const LayerTable& layers_;
    // A reference to the SceneBuilder's own string; a Build lives only within one call of build(),
    // so the string outlasts it.
    const std::string& source_;
    // True lets ".." rise above the roots so that they can refer to each other; false makes that
    // step an error.
    bool sceneLevel_;
};

}  // namespace

SceneBuilder::SceneBuilder(World& world, Resources& resources, const LayerTable& layers, std::string source,
                           bool sceneLevel)
    : world_(world),
      resources_(resources),
      layers_(layers),
      source_(std::move(source)),
      sceneLevel_(sceneLevel) {}

// Fills roots only on success and error only on failure; the other one is left as it was.
bool SceneBuilder::build(const nlohmann::json& objects, Transform* parent, std::vector<SceneObject*>& roots,
                         std::string& error) {
    Build b(world_, resources_, layers_, source_, sceneLevel_);
    try {
        if (!objects.is_array()) throw BuildFailure{source_ + ": \"objects\" must be an array"};
        // Objects under a parent start one level below it: with a parent at level 3 they count as
        // depth 4 and their children as 5. Without a parent the count starts at 1.
        const int topLevel = (parent ? parent->level() : 0) + 1;
        for (size_t i = 0; i < objects.size(); ++i)
            b.buildObject(objects[i], parent, "", i, true, topLevel);
        b.resolveReferences();
    } catch (const BuildFailure& failure) {
        error = failure.text;
        // Nothing woke up yet (the lifecycle is held), so this tears down without callbacks.
        std::vector<Ref<SceneObject>> built(b.roots.begin(), b.roots.end());
        // Each entry is looked up again just before it is destroyed, and skipped if it is already
        // gone.
        for (auto& ref : built)
            if (SceneObject* o = ref.get()) world_.destroyImmediate(o);
        return false;
    }
    roots.assign(b.roots.begin(), b.roots.end());
    return true;
}

}  // namespace fern
