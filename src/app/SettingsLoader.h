#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace fern::app {

using SettingValues = std::map<std::string, std::string>;

struct SettingsLoadResult {
    SettingValues values;
    std::string error;  // empty when every source was read
};

// Reads the settings in their order of precedence: the built-in defaults, then <app>/Data/settings.json, then
// FERNHOST_<KEY> environment variables (the key in upper case), then the --set pairs. JSON values are kept as
// text: strings as they are, numbers and booleans as JSON writes them.
SettingsLoadResult loadSettings(const std::filesystem::path& appDir,
                                const std::vector<std::pair<std::string, std::string>>& overrides,
                                char** environment);

// Parses one settings document (a JSON object of scalar values) into `out`, overwriting earlier values.
bool mergeSettingsJson(const std::string& text, SettingValues& out, std::string& error);

}  // namespace fern::app
