/*
 * Sends each log entry to standard error, an optional file and the subscribers, with all settings
 * in one shared LogState. The shorthands go through write, which holds the mutex for the whole
 * delivery, so entries from different threads do not mix and a settings change from another thread
 * waits for the entry in progress.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <fstream>
#include <mutex>
#include <vector>

namespace fern {

namespace {

struct LogState {
    // Recursive because subscribers run with the lock held: one that logs or unsubscribes locks it
    // again on the same thread.
    std::recursive_mutex mutex;
    std::vector<std::pair<int, Log::Subscriber>> subscribers;
    int nextId = 1;
    bool toStderr = true;
    LogLevel stderrLevel = LogLevel::Info;
    std::ofstream file;
};

LogState& state() {
    // Built on first use, so logging also works during static initialization.
    static LogState s;
    return s;
}

}  // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::Exception: return "exception";
    }
    return "info";
}

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }
void Log::exception(std::string_view text, std::string_view stack) { write(LogLevel::Exception, text, stack); }

void Log::write(LogLevel level, std::string_view text, std::string_view stack) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    LogEntry entry{level, std::string(text), std::string(stack)};
    // Relies on the order of the enumerators: at Warning, Info is dropped and the other three
    // pass.
    if (s.toStderr && level >= s.stderrLevel) {
        std::fprintf(stderr, "[%s] %s\n", logLevelName(level), entry.text.c_str());
        if (!entry.stack.empty()) std::fprintf(stderr, "%s\n", entry.stack.c_str());
    }
    if (s.file.is_open()) {
        s.file << '[' << logLevelName(level) << "] " << entry.text << '\n';
        if (!entry.stack.empty()) s.file << entry.stack << '\n';
        // Flushed per entry so that the last lines survive a crash of the process.
        s.file.flush();
    }
    // A copy, so that a subscriber may subscribe or unsubscribe while being called.
    auto subscribers = s.subscribers;
    for (auto& [id, subscriber] : subscribers) subscriber(entry);
}

int Log::subscribe(Subscriber subscriber) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.subscribers.emplace_back(id, std::move(subscriber));
    return id;
}

void Log::unsubscribe(int id) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.subscribers, [id](const auto& p) { return p.first == id; });
}

void Log::setStderr(bool enabled) {
    std::lock_guard lock(state().mutex);
    state().toStderr = enabled;
}

void Log::setStderrLevel(LogLevel level) {
    std::lock_guard lock(state().mutex);
    state().stderrLevel = level;
}

bool Log::openFile(const std::filesystem::path& path) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    // Opening a stream that is already open fails, so the previous file is closed first.
    if (s.file.is_open()) s.file.close();
    if (path.empty()) return true;
    std::error_code ec;
    // A failure here is not reported by itself; the open below then fails and returns false.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    s.file.open(path, std::ios::app | std::ios::binary);
    return s.file.is_open();
}

}  // namespace fern
