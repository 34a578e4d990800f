#include "host/update/HostOwnedFiles.h"

#include <string>

#include "engine/core/AsciiCase.h"
#include "host/update/UpdateConfig.h"

namespace fern::host::Update_1_2 {

namespace {

bool isTemporaryPart(std::string_view part) {
    // ".<name>.tmp-<pid>-<n>", as the atomic writes name them.
    return part.size() > 1 && part.front() == '.' && part.find(".tmp-") != std::string_view::npos;
}

}  // namespace

bool IsHostOwnedFile(std::string_view name) {
    const std::string lower = asciiLower(name);
    std::string_view rest = lower;
    for (;;) {
        const std::size_t slash = rest.find('/');
        if (isTemporaryPart(rest.substr(0, slash))) return true;
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    // The host's own files sit at the top of the writable folder.
    if (lower.find('/') != std::string::npos) return false;
    const std::string_view top = lower;
    if (top.starts_with("prefs.db")) return true;  // the database, "-wal", "-shm", "-journal", set-aside copies
    if (top == asciiLower(UpdateConfig::s_filesConfig_bytes) || top == asciiLower(UpdateConfig::s_filesConfig_json))
        return true;
    if (top.starts_with("fernhost.log")) return true;
    return top.ends_with(".log") || top.ends_with(".crash");
}

}  // namespace fern::host::Update_1_2
