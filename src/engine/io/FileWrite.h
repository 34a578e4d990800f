#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fern {

// A file replacement (writeFileAtomic) done by a background worker. Writes run one at a time in the order
// they were started, so the last write started for a path is the one that stays. The outcome reaches the main
// thread between frames (through a frame hook): only then does isDone() turn true and the callback run.
// A routine can `co_await` a write (it has isDone()).
class FileWrite {
public:
    using Callback = std::function<void(const FileWrite&)>;

    // Call on the main thread.
    static std::shared_ptr<FileWrite> start(std::filesystem::path path, std::vector<std::uint8_t> bytes,
                                            Callback onDone = {});
    static std::shared_ptr<FileWrite> start(std::filesystem::path path, std::string_view text,
                                            Callback onDone = {});

    // For tools and the quit path, which have no frame loop: block until this write (or every started
    // write) is done, handing finished writes over on the way. False when the time ran out first.
    static bool waitUntilDone(const FileWrite& write, double timeoutSeconds);
    static void waitAll();

    bool isDone() const { return done_; }
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    const std::filesystem::path& path() const { return path_; }

    FileWrite(std::filesystem::path path, Callback onDone);  // use start()

private:
    friend struct FileWriteAccess;
    std::filesystem::path path_;
    Callback onDone_;
    bool done_ = false;
    bool ok_ = false;
    std::string error_;
};

}  // namespace fern
