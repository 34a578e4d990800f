#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace fern {

// Tells which files under a set of folder trees were written since the last look, without blocking: inotify
// on Linux, one watch per folder (folders created later are watched as they appear). A file counts as
// written when a writer closes it or when it is moved into place, which covers editors that save by
// replacing the file.
class FileWatcher {
public:
    explicit FileWatcher(const std::vector<std::filesystem::path>& roots);
    ~FileWatcher();
    FileWatcher(const FileWatcher&) = delete;
    FileWatcher& operator=(const FileWatcher&) = delete;

    // False when the system refused to watch (no inotify, out of watches); error() says why.
    bool ok() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }

    // The files written since the last call, each once, in the order first seen.
    std::vector<std::filesystem::path> poll();

private:
    void watchTree(const std::filesystem::path& root);
    void watchFolder(const std::filesystem::path& folder);

    int fd_ = -1;
    std::string error_;
    std::unordered_map<int, std::filesystem::path> folders_;
};

}  // namespace fern
