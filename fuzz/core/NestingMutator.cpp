/*
 * Repeats one level of object nesting in raw JSON bytes, working on brackets alone so that broken
 * input serves too. BracketScan keeps a stack of open brackets and hands it to two callbacks, and
 * both public functions run on that walk. One counts open key arrays; the other records object
 * spans, picks an outer and inner pair by seed, and builds the result in a separate string before
 * overwriting the input.
 */
#include "NestingMutator.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace fern::fuzz {

namespace {

struct Span {
    size_t begin;      // the '{'
    size_t end;        // one past the matching '}'
    long keyedParent;  // the object whose `key` array holds this one directly, or -1
};

struct Bracket {
    size_t at;
    bool keyedArray;   // '[' right after the key
    long objectIndex;  // for '{': index of the span it will become
};

// Walks the brackets outside JSON strings; unmatched ones (the input may be anything) are skipped. Calls
// onOpen/onClose with the bracket stack.
class BracketScan {
public:
    BracketScan(const uint8_t* data, size_t size, std::string_view key)
        : text_(reinterpret_cast<const char*>(data), size), key_("\"" + std::string(key) + "\"") {}

    // Good for one run per object, since brackets left open stay on stack_. onOpen may edit the
    // top entry, and onClose still sees it because the pop comes afterwards. A closer pops the top
    // whatever its kind, so "[}" counts as a pair.
    template <typename Open, typename Close>
    void run(Open onOpen, Close onClose) {
        size_t keyEnd = std::string_view::npos;
        bool inString = false;
        for (size_t i = 0; i < text_.size(); ++i) {
            char c = text_[i];
            if (inString) {
                if (c == '\\')
                    ++i;
                else if (c == '"')
                    inString = false;
            } else if (c == '"') {
                if (text_.compare(i, key_.size(), key_) == 0) {
                    keyEnd = i + key_.size();
                    i = keyEnd - 1;
                } else {
                    inString = true;
                }
            } else if (c == '{' || c == '[') {
                // True when only blanks and colons lie between the last key and this bracket. An
                // old keyEnd does no harm, as the search then stops before i.
                bool keyed = c == '[' && keyEnd != std::string_view::npos &&
                             text_.find_first_not_of(" \t\r\n:", keyEnd) == i;
                stack_.push_back({i, keyed, -1});
                onOpen(stack_);
            } else if ((c == '}' || c == ']') && !stack_.empty()) {
                onClose(stack_, i);
                stack_.pop_back();
            }
        }
    }

private:
    std::string_view text_;
    std::string key_;
    std::vector<Bracket> stack_;
};

}  // namespace

size_t keyedArrayDepth(const uint8_t* data, size_t size, std::string_view key) {
    size_t depth = 0, deepest = 0;
    BracketScan(data, size, key)
        .run(
            [&](std::vector<Bracket>& stack) {
                // The peak is taken on opening, so arrays that are never closed count too.
                if (stack.back().keyedArray) deepest = std::max(deepest, ++depth);
            },
            [&](std::vector<Bracket>& stack, size_t) {
                if (stack.back().keyedArray) --depth;
            });
    return deepest;
}

size_t mutateNesting(uint8_t* data, size_t size, size_t maxSize, unsigned seed, std::string_view key) {
    std::vector<Span> spans;
    BracketScan(data, size, key)
        .run(
            [&](std::vector<Bracket>& stack) {
                Bracket& b = stack.back();
                if (data[b.at] != '{') return;
                long parent = -1;
                // From the top down the stack holds this object, the key array and its owner; an
                // owner that is itself an array has index -1.
                if (stack.size() >= 3 && stack[stack.size() - 2].keyedArray)
                    parent = stack[stack.size() - 3].objectIndex;
                b.objectIndex = static_cast<long>(spans.size());
                // End 0 marks the span as open until its closer arrives.
                spans.push_back({b.at, 0, parent});
            },
            [&](std::vector<Bracket>& stack, size_t at) {
                if (stack.back().objectIndex >= 0) spans[stack.back().objectIndex].end = at + 1;
            });
    // Objects left open (the input may be cut short) cannot be copied.
    auto closed = [&](long i) { return i >= 0 && spans[i].end != 0; };
    std::vector<std::pair<size_t, size_t>> keyed, any;
    for (size_t i = 0; i < spans.size(); ++i) {
        if (!closed(static_cast<long>(i))) continue;
        if (closed(spans[i].keyedParent)) keyed.emplace_back(spans[i].keyedParent, i);
        // The cap bounds the list, as deep input gives a pair for each enclosing object.
        for (size_t o = 0; o < spans.size() && any.size() < 4096; ++o)
            if (o != i && closed(static_cast<long>(o)) && spans[i].begin > spans[o].begin &&
                spans[i].end < spans[o].end)
                any.emplace_back(o, i);
    }
    const auto& pairs = keyed.empty() ? any : keyed;
    if (pairs.empty()) return 0;
    std::minstd_rand random(seed);
    auto [o, i] = pairs[random() % pairs.size()];
    const Span outer = spans[o], inner = spans[i];
    const size_t prefix = inner.begin - outer.begin, suffix = outer.end - inner.end;
    size_t times = size_t{1} << (random() % 10);
    // The result takes size + (times - 1) * (prefix + suffix) bytes, so passing this test keeps
    // the memcpy below within maxSize. For {"children":[{}]} size is 17, prefix 13 and suffix 2:
    // times 4 needs a maxSize of 77 and yields 62 bytes.
    while (times > 0 && size + times * (prefix + suffix) > maxSize)
        times /= 2;
    if (times == 0) return 0;

    const char* bytes = reinterpret_cast<const char*>(data);
    std::string out(bytes, outer.begin);
    for (size_t n = 0; n < times; ++n)
        out.append(bytes + outer.begin, prefix);
    out.append(bytes + inner.begin, inner.end - inner.begin);
    for (size_t n = 0; n < times; ++n)
        out.append(bytes + inner.end, suffix);
    out.append(bytes + outer.end, size - outer.end);
    std::memcpy(data, out.data(), out.size());
    return out.size();
}

}  // namespace fern::fuzz
