#pragma once

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace fern::tools {

// Where `fernpack serve` keeps the crash-log uploads of the games it serves in development: the error
// reporter's batches ("logservice.php") and native crash files ("crashreport.php"), each stored as it came
// in a file of its own below FOLDER/crash-logs/, named by a running number and the file name the upload
// gave, so two uploads never overwrite each other. Names are checked before they reach a path.
class CrashLogInbox {
public:
    enum class Kind { ErrorBatch, CrashFile };

    static constexpr const char* kFolder = "crash-logs";
    static constexpr std::size_t kMaxBytes = 16u << 20;   // a larger upload is refused
    static constexpr std::size_t kMaxFiles = 10000;       // uploads kept per server run

    explicit CrashLogInbox(std::filesystem::path root) : root_(std::move(root)) {}

    struct Stored {
        std::filesystem::path path;
        std::size_t entries = 0;  // messages of an error batch (each ends in a zero byte); 0 for crash files
    };
    // Stores one upload; nullopt with the reason when the name or size is refused or the file cannot be
    // written.
    std::optional<Stored> store(Kind kind, const std::string& fileName, std::string_view body, std::string& error);

    // A file name an upload may give: letters, digits, '_', '-' and '.', not starting with '.', at most 128.
    static bool acceptableName(const std::string& name);

private:
    std::filesystem::path root_;
    std::mutex mutex_;
    std::size_t count_ = 0;
};

}  // namespace fern::tools
