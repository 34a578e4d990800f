#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace fern::host {

// Batch entries: a time in milliseconds since 1970-01-01 UTC to a formatted message, oldest first.
using ErrorMessages = std::map<std::int64_t, std::string>;

// The error reporter's bounded, de-duplicated batch of formatted messages.
//
// Keys are unique, yet no message is lost to a taken key: a message whose millisecond is already taken (two
// distinct messages in the same millisecond, or an entry of a failed upload put back while new ones arrived)
// moves to the next free millisecond after it.
class ErrorBatch {
public:
    // Past this many entries the oldest go until kKeptAfterCut remain.
    static constexpr std::size_t kMaxCount = 50;
    static constexpr std::size_t kKeptAfterCut = 24;

    // " [lua|" + level + "]:" + {"content": ..., "stacktrace": ...} as the JSON writer writes it, then
    // without carriage returns and with every line feed as the two characters '\' 'n', so one message is one
    // line. Bytes that are not UTF-8 become U+FFFD: script errors may carry any bytes.
    static std::string Format(std::string_view content, std::string_view stacktrace, std::string_view level);

    // The upload body: per entry its time in whole seconds as decimal digits, the message, one zero byte.
    static void WriteBody(const ErrorMessages& entries, std::string& body);

    // Adds the message at `timestampMs` or the next free millisecond, then cuts the batch back when it grew
    // past its limit. False (nothing added) when the batch already holds the same text.
    bool add(std::int64_t timestampMs, std::string message);
    // Returns the entries of a failed upload under their own times; a text the batch holds again by now is
    // kept once, and the limit applies as for add.
    void putBack(const ErrorMessages& entries);
    // Hands every entry over and leaves the batch empty.
    ErrorMessages takeAll();

    bool empty() const { return messages_.empty(); }
    std::size_t size() const { return messages_.size(); }
    const ErrorMessages& entries() const { return messages_; }
    bool contains(std::string_view message) const;

private:
    void insert(std::int64_t timestampMs, std::string message);
    void cut();

    ErrorMessages messages_;
};

}  // namespace fern::host
