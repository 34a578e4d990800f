// Game.Util's helpers over the scene tree.
#include <cctype>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "host/core/Util.h"

namespace fern::host::Game {

namespace {

// Searches depth first, starting with tr itself: a parent wins over its children, and the whole
// subtree of one child is searched before the next child. A node without a scene object cannot
// match, but its children are still searched.
template <class Match>
Transform* search(Transform* tr, const Match& match) {
    if (!tr || tr->isDestroyed()) return nullptr;
    if (tr->sceneObject() && match(tr->sceneObject()->name())) return tr;
    for (int i = 0; i < tr->childCount(); ++i)
        if (Transform* found = search(tr->child(i), match)) return found;
    return nullptr;
}

void setLayer(Transform* t, int layer) {
    // A node that is destroyed or has no scene object ends its branch: nothing below it is
    // changed.
    if (!t || t->isDestroyed() || !t->sceneObject()) return;
    t->sceneObject()->setLayer(layer);
    for (int i = 0; i < t->childCount(); ++i)
        setLayer(t->child(i), layer);
}

}  // namespace

void Util::GCCollect() {
    AssetBundle::unloadUnusedAssets();
}

void Util::SetLayerInChildren(Transform* transform, int layer) {
    // Checked before the recursion starts, so a bad number leaves the whole tree as it was.
    if (layer < 0 || layer > 31) {
        Log::error("SetLayerInChildren: layer " + std::to_string(layer) + " is not between 0 and 31");
        return;
    }
    setLayer(transform, layer);
}

void Util::SetLayerInChildren(Transform* transform, const std::string& layerName) {
    const int layer = Engine::current()->layers().nameToLayer(layerName);
    // A negative result means the name is unknown and must not reach setLayer, which does no range
    // check.
    if (layer < 0) {
        Log::error("SetLayerInChildren: no layer is named \"" + layerName + "\"");
        return;
    }
    setLayer(transform, layer);
}

// The whole name must match, including case.
Transform* Util::SearchTransform(Transform* tr, std::string_view name) {
    return search(tr, [name](const std::string& n) { return n == name; });
}

// A part of the name is enough, so "tem" finds "Item3". An empty indexName matches the first node
// that has a scene object.
Transform* Util::SearchTransform1(Transform* tr, std::string_view indexName) {
    return search(tr, [indexName](const std::string& n) { return n.find(indexName) != std::string::npos; });
}

void Util::RemoveChilds(Transform* t) {
    if (!t || t->isDestroyed()) return;
    // The children are collected before any is destroyed, so the index loop does not depend on
    // what destroy does to the child list. Only direct children are passed to it.
    std::vector<SceneObject*> children;
    for (int i = 0; i < t->childCount(); ++i)
        if (Transform* child = t->child(i); child && child->sceneObject())
            children.push_back(child->sceneObject());
    for (SceneObject* child : children)
        Engine::current()->world().destroy(child);
}

std::string Util::GetRoute(Transform* transform, std::string_view splitter) {
    // Holds pointers to the objects' own names, which is sound because nothing is renamed or
    // destroyed before the route is built.
    std::vector<const std::string*> names;
    for (Transform* t = transform; t && !t->isDestroyed(); t = t->parent())
        if (t->sceneObject()) names.push_back(&t->sceneObject()->name());
    std::string route;
    // The names were gathered from the transform up to the root, so they are joined in reverse:
    // with "/" a button in a panel gives "Root/Panel/Button". A null transform gives an empty
    // text.
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (it != names.rbegin()) route += splitter;
        route += **it;
    }
    return route;
}

std::vector<Util::GizmoIcon> Util::GizmosStringIcons(Vector3 point, std::string_view str, float scale) {
    std::vector<GizmoIcon> icons;
    const float step = 0.6f * scale;
    // Half the total width to the left of the point: three characters at scale 1 around x = 0
    // start at -0.6 and sit at -0.6, 0 and 0.6.
    const float start = point.x - step * (static_cast<float>(str.size()) - 1.0f) / 2.0f;
    for (size_t i = 0; i < str.size(); ++i) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(str[i])));
        // i still advances over a blank, and that is what leaves the gap.
        if (c == ' ' || c == '\t') continue;
        // Characters other than ASCII letters and digits all share the comma icon.
        const bool named = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        icons.push_back({named ? std::string(1, c) + ".png" : std::string("comma.png"),
                         Vector3{start + step * static_cast<float>(i), point.y, point.z}});
    }
    return icons;
}

void Util::GizmosDrawString(Vector3 /*point*/, std::string_view /*str*/, float /*scale*/) {
    // Gizmos exist only in an editor, which this host never is (Application::isEditor()).
}

}  // namespace fern::host::Game
