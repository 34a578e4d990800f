#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace fern::test {

// Collects the log entries written while it lives, and keeps them off standard error. Entries may arrive
// from any thread, so reads take a copy under the capture's lock.
class LogCapture {
public:
    LogCapture() {
        Log::setStderr(false);
        id_ = Log::subscribe([this](const LogEntry& e) {
            std::lock_guard lock(mutex_);
            entries_.push_back(e);
        });
    }
    ~LogCapture() {
        Log::unsubscribe(id_);
        Log::setStderr(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }
    // The entries at error level and above.
    std::vector<LogEntry> errors() const {
        std::vector<LogEntry> out;
        for (auto& e : entries())
            if (e.level >= LogLevel::Error) out.push_back(e);
        return out;
    }
    bool contains(const std::string& text) const {
        for (const auto& e : entries())
            if (e.text.find(text) != std::string::npos) return true;
        return false;
    }
    bool contains(LogLevel level, const std::string& text) const {
        for (const auto& e : entries())
            if (e.level == level && e.text.find(text) != std::string::npos) return true;
        return false;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
    int id_ = 0;
};

}  // namespace fern::test
