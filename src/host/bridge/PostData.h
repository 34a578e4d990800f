#pragma once

#include <functional>
#include <string>

namespace fern::host {

// One upload to the crash-log server: where it goes, the bytes it carries, and who hears how it ended.
struct PostData {
    std::string url;
    std::string data;
    // Called once, with this record and whether the server took the bytes.
    std::function<void(PostData& data, bool success)> callback;
    // The crash file the bytes came from; empty for an error batch.
    std::string crashFilePath;
};

}  // namespace fern::host
