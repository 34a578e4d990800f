/*
 * Stores one upload per call: it checks name and size, reserves a running number under the mutex,
 * and writes the file after releasing it, so a slow write does not hold up other uploads. The name
 * check comes first because the name becomes part of a path. A refused upload uses up no number,
 * while a failed write does.
 */
#include "CrashLogInbox.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <span>
#include <system_error>

#include "engine/io/Files.h"

namespace fern::tools {

bool CrashLogInbox::acceptableName(const std::string& name) {
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // may hold.
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
    });
}

std::optional<CrashLogInbox::Stored> CrashLogInbox::store(Kind kind, const std::string& fileName,
                                                          std::string_view body, std::string& error) {
    if (!acceptableName(fileName)) {
        error = "the file name is not a plain file name";
        return std::nullopt;
    }
    if (body.size() > kMaxBytes) {
        error = "the upload is larger than " + std::to_string(kMaxBytes) + " bytes";
        return std::nullopt;
    }
    std::filesystem::path path;
    {
        std::lock_guard lock(mutex_);
        if (count_ >= kMaxFiles) {
            error = "this server run has stored " + std::to_string(kMaxFiles) + " uploads already";
            return std::nullopt;
        }
        char number[16];
        // Padded to five digits, enough for the limit of 10000: the first upload becomes
        // 00001_<name>.
        std::snprintf(number, sizeof number, "%05zu", ++count_);
        path = root_ / kFolder / (std::string(number) + "_" + fileName);
    }
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
    if (!writeFileAtomic(path, bytes, &error)) return std::nullopt;
    Stored stored{path, 0};
    if (kind == Kind::ErrorBatch) stored.entries = static_cast<std::size_t>(std::count(body.begin(), body.end(), '\0'));
    return stored;
}

}  // namespace fern::tools
