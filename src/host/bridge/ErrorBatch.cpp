/*
 * Formats script errors and keeps them in a map ordered by time, from which upload bodies are
 * written. Additions and returned entries share the same path: a check for equal text, an insert
 * at a free key, then a cut to the limit. The class does no locking, so callers sharing a batch
 * between threads must.
 */
#include "host/bridge/ErrorBatch.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace fern::host {

// The ordered JSON type keeps content ahead of stacktrace. Content "x", stack trace "y" and level
// "E" give " [lua|E]:" followed by {"content":"x","stacktrace":"y"}.
std::string ErrorBatch::Format(std::string_view content, std::string_view stacktrace,
                               std::string_view level) {
    nlohmann::ordered_json object;
    object["content"] = std::string(content);
    object["stacktrace"] = std::string(stacktrace);
    std::string json = object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

    std::string message;
    // The 8 covers the fixed text: six characters of " [lua|" and two of "]:".
    message.reserve(json.size() + level.size() + 8);
    message += " [lua|";
    message += level;
    message += "]:";
    for (char c : json) {
        if (c == '\r') continue;
        if (c == '\n')
            message += "\\n";
        else
            message += c;
    }
    return message;
}

void ErrorBatch::WriteBody(const ErrorMessages& entries, std::string& body) {
    body.clear();
    for (const auto& [timestamp, message] : entries) {
        body += std::to_string(timestamp / 1000);
        body += message;
        // The body contains zero bytes, so it must be handled by its length, not as a C string.
        body += '\0';
    }
}

bool ErrorBatch::contains(std::string_view message) const {
    for (const auto& [timestamp, text] : messages_)
        if (text == message) return true;
    return false;
}

bool ErrorBatch::add(std::int64_t timestampMs, std::string message) {
    if (contains(message)) return false;
    insert(timestampMs, std::move(message));
    cut();
    return true;
}

void ErrorBatch::putBack(const ErrorMessages& entries) {
    for (const auto& [timestamp, message] : entries)
        if (!contains(message)) insert(timestamp, message);
    cut();
}

ErrorMessages ErrorBatch::takeAll() {
    return std::exchange(messages_, {});
}

void ErrorBatch::insert(std::int64_t timestampMs, std::string message) {
    // With 1000 and 1001 taken, a message for 1000 lands on 1002.
    while (messages_.contains(timestampMs))
        ++timestampMs;
    messages_.emplace(timestampMs, std::move(message));
}

// Fifty entries stay untouched; the fifty-first leaves the newest 24. The map is sorted by time,
// so begin() is the oldest.
void ErrorBatch::cut() {
    if (messages_.size() <= kMaxCount) return;
    while (messages_.size() > kKeptAfterCut)
        messages_.erase(messages_.begin());
}

}  // namespace fern::host
