/*
 * Keeps the upload facts as a short list of pairs and turns them into a query string. Every lookup
 * scans the list from the front, so insertion order survives for query() to write out.
 */
#include "host/bridge/ReportHeader.h"

#include <algorithm>

namespace fern::host {

void ReportHeader::set(std::string key, std::string value) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == key; });
    if (it != entries_.end())
        it->second = std::move(value);
    else
        entries_.emplace_back(std::move(key), std::move(value));
}

// The pointer leads into entries_, so a later set() that appends can leave it dangling.
const std::string* ReportHeader::find(std::string_view key) const {
    for (const auto& [k, v] : entries_)
        if (k == key) return &v;
    return nullptr;
}

bool ReportHeader::has(std::string_view key) const {
    return find(key) != nullptr;
}

std::string ReportHeader::query(std::string_view fileName) const {
    std::string text = "file=" + EscapeURL(fileName);
    for (const auto& [key, value] : entries_) {
        text += '&';
        text += EscapeURL(key);
        text += '=';
        text += EscapeURL(value);
    }
    return text;
}

std::string ReportHeader::EscapeURL(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // A plain char may be signed; a UTF-8 byte such as 0xC3 would then shift to a negative
        // index into kHex.
        auto byte = static_cast<unsigned char>(c);
        bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                          (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                          byte == '~';
        if (unreserved) {
            out += c;
        } else {
            // A space is 0x20, so "a b" becomes "a%20b".
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

}  // namespace fern::host
