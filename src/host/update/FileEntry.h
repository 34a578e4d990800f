#pragma once

#include <cstdint>
#include <string>

namespace fern::host::GameCore {

// One entry of a folder listing.
struct FileEntry {
    std::string path;       // full path, "/" separated
    std::string name;       // file or folder name
    int64_t timestamp = 0;  // creation time (UTC) in 100 ns units since 1601-01-01

    // The creation time of `path` (its last change where the file system keeps no birth time), in that form;
    // 0 when it cannot be read.
    static int64_t creationTime(const std::string& path);
};

}  // namespace fern::host::GameCore
