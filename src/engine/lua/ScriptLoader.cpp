/*
 * Finds scripts by name, in asset bundles or as loose files, and turns them into Lua chunks. read
 * chooses the source by bundleMode_ and returns either the bytes or the places tried; load
 * compiles what read found and throws LuaError when that fails. install hooks the same object into
 * a Lua state: the require searcher calls read itself, while loadfile and dofile go through load.
 * Folders and bundles have to be registered before a script in them is asked for.
 */
#include "engine/lua/ScriptLoader.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/lua/LuaError.h"
#include "engine/lua/Registry.h"

namespace fern::lua {

namespace {

bool endsWith(std::string_view text, std::string_view tail) {
    // The size test comes first: with a shorter text the subtraction would wrap round and substr
    // would throw.
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

std::optional<std::string> readWhole(const std::filesystem::path& file) {
    std::error_code ec;
    // The error_code overload reports a bad path as "not a file" instead of throwing, so the
    // search can go on to the next folder.
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    // Binary mode keeps precompiled chunks and enciphered files byte for byte, without newline
    // translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

void ScriptLoader::addSearchFolder(std::filesystem::path folder) {
    folders_.push_back(std::move(folder));
}

void ScriptLoader::addSearchBundle(std::string name, std::string prefix,
                                   std::unique_ptr<AssetBundle> bundle) {
    // A null bundle is ignored, so the entries in bundles_ can be used without a null check.
    if (!bundle) return;
    // Each call overwrites single_, but readFromBundle looks at it only while at most one bundle
    // is registered. The prefix is copied here because the line that fills the map moves it away.
    single_ = bundle.get();
    singlePrefix_ = prefix;
    bundles_[std::move(name)] = Bundle{std::move(prefix), std::move(bundle)};
}

void ScriptLoader::dispose() {
    // single_ points into a bundle that bundles_ owns, so it is dropped before the owners go.
    // Bundle reads afterwards fail with "(none registered)"; the search folders stay.
    single_ = nullptr;
    singlePrefix_.clear();
    for (auto& [name, entry] : bundles_)
        entry.bundle->unload(true);
    bundles_.clear();
}

ScriptLoader::Result ScriptLoader::read(std::string_view scriptName) const {
    return bundleMode_ ? readFromBundle(scriptName) : readLoose(scriptName);
}

ScriptLoader::Result ScriptLoader::readFromBundle(std::string_view name) const {
    std::string assetName(name);
    // "ui/Panel" and "ui/Panel.lua" both become "ui/Panel.lua.bytes".
    if (!endsWith(assetName, ".lua")) assetName += ".lua";
    assetName += ".bytes";

    Result result;
    AssetBundle* bundle = nullptr;
    std::string prefix;
    std::string bundleName;
    if (bundles_.size() > 1) {
        // Several bundles: the folder part of the name picks one ("ui/main/Panel" -> "lua_ui_main").
        bundleName = "lua";
        size_t slash = name.rfind('/');
        if (slash != std::string_view::npos) {
            // Only the bundle name is lowercased and flattened; the asset name keeps its folders
            // and case. "UI/Main/Panel" looks in "lua_ui_main" for prefix +
            // "UI/Main/Panel.lua.bytes", and a name without a folder looks in "lua".
            bundleName += "_";
            for (char c : name.substr(0, slash))
                bundleName += c == '/' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (auto it = bundles_.find(bundleName); it != bundles_.end()) {
            bundle = it->second.bundle.get();
            prefix = it->second.prefix;
        }
    } else if (single_) {
        bundle = single_;
        prefix = singlePrefix_;
        bundleName = bundles_.empty() ? "" : bundles_.begin()->first;
    }
    if (!bundle) {
        result.searched = "\n\tno bundle '" +
                          (bundleName.empty() ? std::string("(none registered)") : bundleName) +
                          "' for asset '" + assetName + "'";
        return result;
    }
    std::string fullName = prefix + assetName;
    if (bundle->isLoaded() && bundle->contains(fullName)) {
        if (Asset* asset = bundle->loadAsset(fullName, AssetType::Bytes)) {
            // The bytes are copied out before the asset is unloaded, so the result does not depend
            // on the asset's lifetime.
            result.bytes.assign(asset->bytes().begin(), asset->bytes().end());
            result.found = true;
            bundle->unloadAsset(asset);
            return result;
        }
    }
    result.searched = "\n\tno asset '" + fullName + "' in bundle '" + bundle->name() + "'";
    return result;
}

ScriptLoader::Result ScriptLoader::readLoose(std::string_view name) const {
    std::string base(name);
    // The extension is cut and added again below, so a name may come with or without it:
    // "ui/Panel.lua" and "ui/Panel" give the same candidates.
    if (endsWith(base, ".lua")) base.resize(base.size() - 4);
    std::vector<std::filesystem::path> candidates;
    std::filesystem::path rooted(base + ".lua");
    // An absolute name is tried as it stands and bypasses the search folders.
    if (rooted.is_absolute()) {
        candidates.push_back(rooted);
    } else {
        for (const auto& folder : folders_)
            candidates.push_back(folder / (base + ".lua"));
    }
    Result result;
    for (const auto& file : candidates) {
        std::optional<std::string> bytes = readWhole(file);
        if (!bytes) {
            result.searched += "\n\tno file '" + file.string() + "'";
            continue;
        }
        if (decoder_) {
            std::optional<std::string> text = decoder_(file, std::move(*bytes));
            // A rejected file does not end the search: the reason is noted and the next folder
            // gets its turn.
            if (!text) {
                result.searched += "\n\tcannot decode file '" + file.string() + "'";
                continue;
            }
            bytes = std::move(text);
        }
        result.found = true;
        result.bytes = std::move(*bytes);
        // Earlier folders may have left "no file" lines; a found script reports none.
        result.searched.clear();
        return result;
    }
    // Reached with no candidates only for a relative name while no folder is registered; otherwise
    // each failed candidate has added its own line.
    if (candidates.empty()) result.searched = "\n\tno search folder";
    return result;
}

std::string ScriptLoader::missingMessage(std::string_view scriptName, const std::string& searched) {
    return "cannot open " + std::string(scriptName) + ": No such file or directory" + searched;
}

void ScriptLoader::load(lua_State* L, std::string_view scriptName) const {
    Result script = read(scriptName);
    if (!script.found) throw LuaError(missingMessage(scriptName, script.searched), {});
    std::string chunkName;
    chunkName.reserve(scriptName.size() + 1);
    // The leading "@" tells Lua that the chunk name is a file name, so errors read "ui/Panel:12:"
    // instead of quoting the source.
    chunkName.push_back('@');
    chunkName.append(scriptName);
    if (luaL_loadbuffer(L, script.bytes.data(), script.bytes.size(), chunkName.c_str()) != 0) {
        // The message is copied before the pop, since Lua may collect the string once it is off
        // the stack. The stack is then as it was before the call.
        std::string message = lua_tostring(L, -1);
        lua_pop(L, 1);
        throw LuaError(message, {});
    }
}

namespace {

const ScriptLoader& loaderAt(lua_State* L) {
    // The upvalue is the light userdata set by install: a plain address that neither owns the
    // loader nor keeps it alive.
    return *static_cast<const ScriptLoader*>(lua_touserdata(L, lua_upvalueindex(1)));
}

// package.loaders entry: a loaded chunk, or the list of places searched as the message.
int searcherBody(lua_State* L, void*) {
    const char* given = lua_tostring(L, 1);
    if (!given) throw std::runtime_error("require expects a module name");
    std::string name = given;
    for (char& c : name)
        if (c == '.') c = '/';
    ScriptLoader::Result script = loaderAt(L).read(name);
    if (!script.found) {
        // require joins the strings its searchers return into its own error text, which is why
        // each line in searched starts with a newline and a tab.
        lua_pushlstring(L, script.searched.data(), script.searched.size());
        return 1;
    }
    std::string chunkName;
    chunkName.push_back('@');
    chunkName.append(name);
    if (luaL_loadbuffer(L, script.bytes.data(), script.bytes.size(), chunkName.c_str()) != 0) {
        std::string message = lua_tostring(L, -1);
        // A script that exists but does not compile is an error, not a miss, so it is thrown
        // rather than returned as one more place searched.
        throw std::runtime_error("error loading module '" + name + "':\n\t" + message);
    }
    return 1;
}
int searcher(lua_State* L) {
    return guarded(L, &searcherBody, nullptr);
}

// loadfile(name): the chunk, or nil and the message.
int loadfileBody(lua_State* L, void*) {
    size_t size = 0;
    const char* name = lua_tolstring(L, 1, &size);
    if (!name) throw std::runtime_error("loadfile expects a script name");
    // A missing or invalid script becomes the nil-and-message result; a missing name argument is
    // thrown above, outside this try.
    try {
        loaderAt(L).load(L, std::string_view(name, size));
    } catch (const LuaError& e) {
        lua_pushnil(L);
        lua_pushlstring(L, e.message().data(), e.message().size());
        return 2;
    }
    return 1;
}
int loadfile(lua_State* L) {
    return guarded(L, &loadfileBody, nullptr);
}

int dofileBody(lua_State* L, void*) {
    size_t size = 0;
    const char* name = lua_tolstring(L, 1, &size);
    if (!name) throw std::runtime_error("dofile expects a script name");
    loaderAt(L).load(L, std::string_view(name, size));
    return 0;
}
int dofile(lua_State* L) {
    // Exactly one slot stays below the chunk, holding the name or nil, so the result count can be
    // worked out after the call.
    lua_settop(L, 1);
    guarded(L, &dofileBody, nullptr);
    // The chunk runs outside guarded, in a frame without C++ objects to destroy. It sat in slot 2
    // and its results start there: three results give a top of 4, and 4 - 1 = 3 are returned.
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

}  // namespace

void ScriptLoader::install(lua_State* L) {
    // The package library must be open already. A new loaders table is built and swapped in, so
    // the old path searchers vanish together rather than one by one.
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    lua_rawgeti(L, -1, 1);  // the preload searcher stays first
    lua_newtable(L);
    // Slides the new table under the preload searcher, which then becomes its entry 1.
    lua_insert(L, -2);
    lua_rawseti(L, -2, 1);
    lua_pushlightuserdata(L, this);
    lua_pushcclosure(L, &searcher, 1);
    lua_rawseti(L, -2, 2);
    // The stack is package, old loaders, new loaders, so -3 is package; the pop clears the two
    // that remain.
    lua_setfield(L, -3, "loaders");
    lua_pop(L, 2);

    lua_pushlightuserdata(L, this);
    lua_pushcclosure(L, &loadfile, 1);
    lua_setglobal(L, "loadfile");
    lua_pushlightuserdata(L, this);
    lua_pushcclosure(L, &dofile, 1);
    lua_setglobal(L, "dofile");
}

}  // namespace fern::lua
