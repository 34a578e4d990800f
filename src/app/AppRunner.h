#pragma once

#include <filesystem>

#include "app/CommandLine.h"
#include "engine/core/Settings.h"

namespace fern::app {

// Runs an application folder from its entry scene "Main" until it quits (or for --frames N frames).
// Returns the process exit code.
int runApplication(const CommandLine& options, const std::filesystem::path& appDir, Settings settings);

}  // namespace fern::app
