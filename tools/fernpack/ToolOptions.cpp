/*
 * Turns a command's words into options, and those options into the settings the command works
 * with. parseToolOptions checks names against the caller's two sets and keeps repeated values in
 * the order given. toolSettings then reads "--set" and "--app" from the result, and either hands
 * the layering to app::loadSettings or builds the layers itself. Both return nullopt with `error`
 * filled on failure.
 */
#include "ToolOptions.h"

#include <cctype>

#include "app/DefaultSettings.h"

extern char** environ;

namespace fern::tools {

std::optional<std::string> ToolOptions::last(const std::string& name) const {
    auto it = values.find(name);
    if (it == values.end() || it->second.empty()) return std::nullopt;
    return it->second.back();
}

const std::vector<std::string>& ToolOptions::all(const std::string& name) const {
    // Static because a reference is returned: the empty list must outlive the call.
    static const std::vector<std::string> kNone;
    auto it = values.find(name);
    return it == values.end() ? kNone : it->second;
}

std::optional<ToolOptions> parseToolOptions(const std::vector<std::string>& args,
                                            const std::set<std::string>& valued,
                                            const std::set<std::string>& flags, std::string& error) {
    ToolOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        // A lone "--" is kept as a positional word and does not end option parsing.
        if (!word.starts_with("--") || word == "--") {
            options.positional.push_back(word);
            continue;
        }
        std::string name = word;
        std::optional<std::string> inlineValue;
        // Only the first '=' splits, so "--set=a=b" gives the name "--set" and the value "a=b".
        if (auto eq = word.find('='); eq != std::string::npos) {
            name = word.substr(0, eq);
            inlineValue = word.substr(eq + 1);
        }
        if (flags.count(name)) {
            if (inlineValue) {
                error = "the option " + name + " takes no value";
                return std::nullopt;
            }
            options.switches.insert(name);
        } else if (valued.count(name)) {
            if (!inlineValue) {
                if (i + 1 >= args.size()) {
                    error = "the option " + name + " needs a value";
                    return std::nullopt;
                }
                // The next word is taken as it stands, even if it starts with "--"; advancing `i`
                // keeps it from being parsed again.
                inlineValue = args[++i];
            }
            options.values[name].push_back(*inlineValue);
        } else {
            error = "unknown option " + name;
            return std::nullopt;
        }
    }
    return options;
}

std::optional<app::SettingValues> toolSettings(const ToolOptions& options, std::string& error) {
    std::vector<std::pair<std::string, std::string>> overrides;
    for (const std::string& pair : options.all("--set")) {
        // Splitting at the first '=' lets values contain more of them: "a=b=c" sets a to "b=c". An
        // empty value is accepted, an empty key is not.
        auto eq = pair.find('=');
        if (eq == std::string::npos || eq == 0) {
            error = "--set takes key=value, not '" + pair + "'";
            return std::nullopt;
        }
        overrides.emplace_back(pair.substr(0, eq), pair.substr(eq + 1));
    }
    if (auto appDir = options.last("--app")) {
        app::SettingsLoadResult loaded = app::loadSettings(*appDir, overrides, environ);
        if (!loaded.error.empty()) {
            error = loaded.error;
            return std::nullopt;
        }
        return loaded.values;
    }
    // Without an application folder: the defaults, then the same environment and --set layers as the host.
    app::SettingValues values;
    // Each later layer overwrites keys of the earlier one, so the order defaults, environment,
    // "--set" decides which value wins.
    if (!app::mergeSettingsJson(app::kDefaultSettingsJson, values, error)) return std::nullopt;
    static constexpr std::string_view kPrefix = "FERNHOST_";
    for (char** env = environ; env && *env; ++env) {
        std::string_view entry(*env);
        if (!entry.starts_with(kPrefix)) continue;
        // In "FERNHOST_PORT=80" the prefix has 9 characters and '=' is at 13, giving the key
        // "port" and the value "80". An '=' directly after the prefix would mean an empty key, so
        // that entry is passed over.
        auto eq = entry.find('=');
        if (eq == std::string_view::npos || eq == kPrefix.size()) continue;
        std::string key(entry.substr(kPrefix.size(), eq - kPrefix.size()));
        // The cast to unsigned char matters: std::tolower is undefined for negative values other
        // than EOF.
        for (char& c : key)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        values[key] = std::string(entry.substr(eq + 1));
    }
    // Applied in command-line order, so the last of several "--set" for one key wins.
    for (auto& [key, value] : overrides)
        values[key] = value;
    return values;
}

}  // namespace fern::tools
