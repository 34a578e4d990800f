#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/io/FileWatcher.h"
#include "engine/lua/LuaApi.h"
#include "engine/lua/Registry.h"

namespace fern::lua {

class LuaState;

// Hot reload of loose scripts while the game runs (edit-resource mode). A script that changes on disk and was
// loaded through require is run again; when both its old and its new result are tables, the old table is
// refreshed in place (its functions replaced, new keys added, functions the new version dropped removed,
// other values kept as the running game left them), so every reference a script holds sees the new code.
// A script that does not compile or raises while it runs is logged with its file and line, and the old code
// keeps running. After each reload the runtime's start-up scripts hear of it through
// Runtime.OnScriptReloaded(moduleName), when they define it.
class ScriptReloader {
public:
    // Watches the loader's search folders of the state.
    explicit ScriptReloader(LuaState& lua);
    ~ScriptReloader();
    ScriptReloader(const ScriptReloader&) = delete;
    ScriptReloader& operator=(const ScriptReloader&) = delete;

    bool watching() const { return watcher_ && watcher_->ok(); }

    // Reloads what changed since the last call; returns how many scripts were reloaded.
    int poll();

    // Runs the module again and refreshes what require returned for it. False (with the reason logged and in
    // *error) when it was never required, does not compile or raises; the old code then stays in force.
    static bool reload(LuaState& lua, std::string_view moduleName, std::string* error = nullptr);

private:
    // The module name of a changed file under a search folder ("Demo/DemoPanel.lua" -> "Demo.DemoPanel"),
    // empty for anything that is not a script there.
    std::string moduleNameOf(const std::filesystem::path& file) const;

    LuaState& lua_;
    std::shared_ptr<const AliveToken> alive_;  // the state (and its loader) may go before the reloader
    std::unique_ptr<FileWatcher> watcher_;
};

}  // namespace fern::lua
