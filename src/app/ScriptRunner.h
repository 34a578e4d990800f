#pragma once

#include <filesystem>

#include "app/CommandLine.h"
#include "engine/core/Settings.h"

namespace fern::app {

// fernhost --exec: runs one Lua file in a script state with every binding registered and the `fernhost`
// table that drives the engine frame by frame. Returns 0 when the file returns normally, 1 when it raises.
int runScript(const CommandLine& options, const std::filesystem::path& appDir, Settings settings);

// fernhost --api: builds the same script state as --exec and prints what its bindings register, in the
// format of --format. Returns 0.
int printScriptApi(const CommandLine& options, const std::filesystem::path& appDir, Settings settings);

}  // namespace fern::app
