#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace fern::test {

inline std::vector<uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// A fresh folder under the build's test-tmp for one test.
inline std::filesystem::path tempFolder(const std::string& name) {
    const char* root = std::getenv("FERN_TEST_TMP");
    std::filesystem::path dir =
        std::filesystem::path(root ? root : std::filesystem::temp_directory_path().string()) / "assets" /
        name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Collects the error lines written while it lives, and keeps them off standard error.
class LogCapture {
public:
    LogCapture() {
        Log::setStderr(false);
        id_ = Log::subscribe([this](const LogEntry& e) {
            if (e.level >= LogLevel::Error) errors.push_back(e.text);
        });
    }
    ~LogCapture() {
        Log::unsubscribe(id_);
        Log::setStderr(true);
    }
    std::vector<std::string> errors;

private:
    int id_;
};

}  // namespace fern::test
