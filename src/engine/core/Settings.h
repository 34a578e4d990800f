#pragma once

#include <map>
#include <string>
#include <string_view>

namespace fern {

// The application's string key/value settings (the app fills them from Data/settings.json, FERNHOST_*
// variables and --set). Typed reads fall back to the default when the key is missing or its text does not
// parse as the type.
class Settings {
public:
    using Values = std::map<std::string, std::string, std::less<>>;

    Settings() = default;
    explicit Settings(Values values) : values_(std::move(values)) {}
    template <class Map>
    static Settings fromMap(const Map& map) {
        Settings s;
        for (const auto& [k, v] : map)
            s.set(k, v);
        return s;
    }

    bool has(std::string_view key) const { return values_.find(key) != values_.end(); }
    std::string get(std::string_view key, std::string_view fallback = {}) const;
    int getInt(std::string_view key, int fallback = 0) const;
    double getDouble(std::string_view key, double fallback = 0.0) const;
    // true/false, 1/0, yes/no, on/off (any case).
    bool getBool(std::string_view key, bool fallback = false) const;
    void set(std::string key, std::string value) { values_[std::move(key)] = std::move(value); }
    const Values& values() const { return values_; }

private:
    Values values_;
};

}  // namespace fern
