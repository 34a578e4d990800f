#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace fern {

enum class LogLevel { Info, Warning, Error, Exception };

const char* logLevelName(LogLevel level);

struct LogEntry {
    LogLevel level;
    std::string text;
    std::string stack;  // stack text for exceptions and script errors, else empty
};

// The engine's log. Every entry goes to the subscribers (the log hook) and to the sinks: standard error and,
// once openFile() was called, a log file. Entries may be written from any thread; subscribers are called on
// the writing thread, under the log's lock, in subscription order.
class Log {
public:
    using Subscriber = std::function<void(const LogEntry&)>;

    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
    static void exception(std::string_view text, std::string_view stack);
    static void write(LogLevel level, std::string_view text, std::string_view stack = {});

    // Returns an id for unsubscribe().
    static int subscribe(Subscriber subscriber);
    static void unsubscribe(int id);

    // Standard error sink on or off (tests and the script runner turn it off to keep their output clean).
    static void setStderr(bool enabled);
    // The log level below which nothing reaches standard error (the file sink and subscribers see all).
    static void setStderrLevel(LogLevel level);
    // Appends every entry to the file (created with its folders); an empty path closes it.
    static bool openFile(const std::filesystem::path& path);
};

}  // namespace fern
