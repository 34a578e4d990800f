#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/SettingsLoader.h"

namespace fern::tools {

// Stores `text` as the command's error and answers false, so failing steps read `return fail(error, ...)`.
inline bool fail(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}

// The arguments of one command: its positional words and its "--name value" / "--switch" options. Every
// option may be given more than once; the last value counts unless the command reads all of them.
struct ToolOptions {
    std::vector<std::string> positional;
    std::map<std::string, std::vector<std::string>> values;
    std::set<std::string> switches;

    std::optional<std::string> last(const std::string& name) const;
    const std::vector<std::string>& all(const std::string& name) const;
    bool has(const std::string& name) const { return switches.count(name) > 0; }
};

// Splits `args` (the words after the command name). `valued` options take the next word (or "--name=value"),
// `flags` take none; any other word starting with "--" is an error.
std::optional<ToolOptions> parseToolOptions(const std::vector<std::string>& args,
                                            const std::set<std::string>& valued,
                                            const std::set<std::string>& flags, std::string& error);

// The settings the host would run with, so that keys and cipher values always match: the built-in defaults,
// the application folder's Data/settings.json when "--app DIR" is given, FERNHOST_<KEY> environment
// variables, then every "--set key=value".
std::optional<app::SettingValues> toolSettings(const ToolOptions& options, std::string& error);

// The options every command that reads settings accepts.
inline const std::set<std::string> kSettingOptions = {"--app", "--set"};

}  // namespace fern::tools
