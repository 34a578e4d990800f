#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/lua/LuaApi.h"

namespace fern::lua {

// The runtime's only source of script files, by script name ("GameMain", "ui/Panel", "a.b" through require).
//
// Bundle mode reads text assets named prefix + name + ".lua.bytes" from the registered bundles; otherwise
// loose files folder/name.lua are looked up in the search folders in order. A name that is not found gives
// "cannot open <name>: No such file or directory" followed by the places searched.
class ScriptLoader {
public:
    // Turns the bytes of a loose file into script text (enciphered files); nullopt rejects the file.
    using Decoder =
        std::function<std::optional<std::string>(const std::filesystem::path& file, std::string bytes)>;

    struct Result {
        bool found = false;
        std::string bytes;     // the script source or precompiled chunk
        std::string searched;  // when not found: one "\n\tno file '...'" line per place searched
    };

    void setBundleMode(bool enabled) { bundleMode_ = enabled; }
    bool bundleMode() const { return bundleMode_; }

    void addSearchFolder(std::filesystem::path folder);
    const std::vector<std::filesystem::path>& searchFolders() const { return folders_; }

    // Registers a bundle under its name with the asset-name prefix of its scripts ("Assets/GameScripts/"). It
    // also becomes the single bundle that every read uses while it is the only one registered.
    void addSearchBundle(std::string name, std::string prefix, std::unique_ptr<AssetBundle> bundle);
    size_t bundleCount() const { return bundles_.size(); }

    void setDecoder(Decoder decoder) { decoder_ = std::move(decoder); }

    Result read(std::string_view scriptName) const;

    // The error text for a script that was not found.
    static std::string missingMessage(std::string_view scriptName, const std::string& searched);

    // Forgets the single bundle and unloads every registered one.
    void dispose();

    // Makes this loader the state's source of scripts: the require searcher (after package.preload, in place
    // of the path searchers; dots in module names become "/") and the script-name forms of dofile and
    // loadfile. The loader must outlive the state.
    void install(lua_State* L);

    // Loads the named script as a chunk named "@" + name; pushes it. Throws LuaError when missing or invalid.
    void load(lua_State* L, std::string_view scriptName) const;

private:
    struct Bundle {
        std::string prefix;
        std::unique_ptr<AssetBundle> bundle;
    };

    Result readFromBundle(std::string_view name) const;
    Result readLoose(std::string_view name) const;

    bool bundleMode_ = false;
    std::vector<std::filesystem::path> folders_;
    std::map<std::string, Bundle, std::less<>> bundles_;
    AssetBundle* single_ = nullptr;
    std::string singlePrefix_;
    Decoder decoder_;
};

}  // namespace fern::lua
