/*
 * Lets Lua scripts load resources from the running engine and read a text asset's contents or a
 * template's source.
 */
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/TextAsset.h"
#include "engine/lua/Class.h"
#include "engine/lua/EngineBindings.h"

namespace fern::lua {

void bindResourceTypes(lua_State* L) {
    Class<TextAsset>(L, "TextAsset")
        .property("text", &TextAsset::text)
        .property("bytes", [](const TextAsset& t) -> const std::string& { return t.bytes(); });
    // The return type is spelled out because a deduced one would copy the string.
    Class<Template>(L, "Template").property("source", [](const Template& t) -> const std::string& {
        return t.source();
    });
}

void bindResources(lua_State* L) {
    // A missing or broken resource gives nil; Resources logs why.
    StaticClass<Resources>(L, "Resources").function("Load", [](std::string_view path) {
        // No type is passed, so a template is preferred to a text file of the same name unless the
        // cache already holds one.
        return runningEngine("Resources.Load").resources().load(path);
    });
}

}  // namespace fern::lua
