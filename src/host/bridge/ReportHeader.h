#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fern::host {

// The device and application facts every upload to the crash-log server carries in its query string, keys
// in the order they were first set.
class ReportHeader {
public:
    using Entries = std::vector<std::pair<std::string, std::string>>;

    // Overwrites the value of a known key in its place, or appends the key.
    void set(std::string key, std::string value);
    bool has(std::string_view key) const;
    // Null when the key is not set.
    const std::string* find(std::string_view key) const;
    const Entries& entries() const { return entries_; }

    // "file=" + the file name, then "&" + key + "=" + value for every entry, in order. Names, keys and values
    // are URL-escaped, so no text (a crash file's name, a value a script set) can add or change a parameter.
    std::string query(std::string_view fileName) const;

    // Percent-encoding of UTF-8 bytes: letters, digits and "-._~" stay, every other byte is "%" and two
    // upper-case hexadecimal digits.
    static std::string EscapeURL(std::string_view text);

private:
    Entries entries_;
};

}  // namespace fern::host
