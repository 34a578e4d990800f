/*
 * Builds one flat map of setting names to text from four sources, each written over the one
 * before, so the last source to name a key wins. loadSettings stops at the first broken or
 * unreadable document and reports it in `error`; the environment and the overrides are then not
 * applied, so the values are complete only when `error` is empty.
 */
#include "app/SettingsLoader.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/DefaultSettings.h"

namespace fern::app {

// Merges key by key: when a nested object or array is met, it returns false, and the keys handled
// before it stay in `out`.
bool mergeSettingsJson(const std::string& text, SettingValues& out, std::string& error) {
    // With exceptions switched off, a syntax error yields a discarded value instead of a throw.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    if (!doc.is_object()) {
        error = "the settings must be a JSON object";
        return false;
    }
    for (auto& [key, value] : doc.items()) {
        if (value.is_string()) {
            out[key] = value.get<std::string>();
        } else if (value.is_number() || value.is_boolean()) {
            // dump() writes the JSON text: 60 becomes "60" and true becomes "true".
            out[key] = value.dump();
        } else if (value.is_null()) {
            // A null does not remove the key; it replaces an earlier value with empty text.
            out[key] = "";
        } else {
            error = "setting '" + key + "' must be a string, number or boolean";
            return false;
        }
    }
    return true;
}

SettingsLoadResult loadSettings(const std::filesystem::path& appDir,
                                const std::vector<std::pair<std::string, std::string>>& overrides,
                                char** environment) {
    SettingsLoadResult result;
    std::string error;
    if (!mergeSettingsJson(kDefaultSettingsJson, result.values, error)) {
        result.error = "built-in default settings: " + error;
        return result;
    }

    std::filesystem::path file = appDir / "Data" / "settings.json";
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        result.error = "cannot read the settings file " + file.string();
        return result;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (!mergeSettingsJson(text.str(), result.values, error)) {
        result.error = "broken settings file " + file.string() + ": " + error;
        return result;
    }

    static constexpr std::string_view kPrefix = "FERNHOST_";
    for (char** env = environment; env && *env; ++env) {
        std::string_view entry(*env);
        if (!entry.starts_with(kPrefix)) continue;
        auto eq = entry.find('=');
        // Skips entries with no '=' and those with nothing between the prefix and the '='.
        if (eq == std::string_view::npos || eq == kPrefix.size()) continue;
        // For FERNHOST_WATCH_SCRIPTS=1 the prefix is 9 characters and '=' is at 22, so the key is
        // the 13 characters from 9, lowered to watch_scripts. Later '=' signs stay in the value.
        std::string key(entry.substr(kPrefix.size(), eq - kPrefix.size()));
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
        result.values[key] = std::string(entry.substr(eq + 1));
    }

    // Keys are used as given, without lowering their case; of two pairs with the same key the
    // later wins.
    for (auto& [key, value] : overrides) result.values[key] = value;
    return result;
}

}  // namespace fern::app
