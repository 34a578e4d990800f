/*
 * Writes and reads sequences of untagged primitives in a byte buffer, one session at a time.
 * StartBytes opens writing, the addBytes overloads append and EndBytes hands the buffer over;
 * StartRead copies data in and the getters move a cursor through it, in the order in which it was
 * written. Mode, buffer and cursor are shared state, and an add or get call outside its own kind
 * of session throws BitRecoverError. Strings pass through a UTF-8 repair step when they are read.
 */
#include "host/update/BitRecover.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace fern::host {

namespace {

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0 when it is not one (overlong forms,
// surrogates and code points above U+10FFFF are not well formed).
size_t validSequence(std::string_view s) {
    auto b = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
    uint8_t c = b(0);
    if (c < 0x80) return 1;
    size_t n = 0;
    // Bounds for the second byte, narrowed for four lead bytes: after E0 it starts at A0 (less
    // would be overlong), after ED it ends at 9F (more would be a surrogate), after F0 it starts
    // at 90 (less would be overlong), and after F4 it ends at 8F, which makes U+10FFFF the top.
    uint8_t lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (s.size() < n) return 0;
    if (b(1) < lo || b(1) > hi) return 0;
    for (size_t i = 2; i < n; ++i)
        if (b(i) < 0x80 || b(i) > 0xBF) return 0;
    return n;
}

}  // namespace

std::string decodeUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        // Runs of plain ASCII are the common case; copy them without per-byte checks.
        size_t start = i;
        while (i < bytes.size() && static_cast<uint8_t>(bytes[i]) < 0x80)
            ++i;
        out.append(bytes.data() + start, i - start);
        if (i == bytes.size()) break;
        size_t n = validSequence(bytes.substr(i));
        if (n == 0) {
            // Just one byte is skipped, so decoding can resume at a valid character right after
            // it. A cut-off E2 82 therefore gives two replacement characters, and the output can
            // grow to three times the input's length.
            out.append("\xEF\xBF\xBD");
            ++i;
        } else {
            out.append(bytes.data() + i, n);
            i += n;
        }
    }
    return out;
}

void BitRecover::StartBytes() {
    Close();
    mode_ = Mode::Write;
}

std::vector<uint8_t> BitRecover::EndBytes() {
    requireWriting("EndBytes");
    // The buffer is moved out, not copied, and Close then resets the object, so a second EndBytes
    // without a new session throws.
    std::vector<uint8_t> out = std::move(stream_);
    Close();
    return out;
}

void BitRecover::StartRead(std::span<const uint8_t> data) {
    if (data.empty()) {
        StartBytes();
        return;
    }
    Close();
    stream_.assign(data.begin(), data.end());
    mode_ = Mode::Read;
}

void BitRecover::EndRead() {
    Close();
}

void BitRecover::Close() {
    mode_ = Mode::None;
    stream_.clear();
    stream_.shrink_to_fit();
    position_ = 0;
}

size_t BitRecover::remaining() const {
    return mode_ == Mode::Read ? stream_.size() - position_ : 0;
}

void BitRecover::requireWriting(const char* op) const {
    if (mode_ != Mode::Write) throw BitRecoverError(std::string("BitRecover.") + op + ": no writing session");
}

void BitRecover::requireReading(const char* op) const {
    if (mode_ != Mode::Read) throw BitRecoverError(std::string("BitRecover.") + op + ": no reading session");
}

const uint8_t* BitRecover::take(size_t n, const char* op) {
    requireReading(op);
    // Compares with what is left instead of adding n to the position, so no sum can overflow. The
    // cursor moves only after the check, so a failed read leaves it in place. The returned pointer
    // points into the buffer and must not be used after the session ends.
    if (stream_.size() - position_ < n)
        throw BitRecoverError(std::string("BitRecover.") + op + ": unexpected end of stream at byte " +
                              std::to_string(position_) + " (needs " + std::to_string(n) + ", has " +
                              std::to_string(stream_.size() - position_) + ")");
    const uint8_t* p = stream_.data() + position_;
    position_ += n;
    return p;
}

template <class U>
U BitRecover::readLittle(const char* op) {
    const uint8_t* p = take(sizeof(U), op);
    U v = 0;
    for (size_t i = 0; i < sizeof(U); ++i)
        v |= static_cast<U>(p[i]) << (8 * i);
    return v;
}

template <class U>
U BitRecover::readBig(const char* op) {
    const uint8_t* p = take(sizeof(U), op);
    U v = 0;
    for (size_t i = 0; i < sizeof(U); ++i)
        v = static_cast<U>((v << 8) | p[i]);
    return v;
}

template <class U>
void BitRecover::writeLittle(U v) {
    for (size_t i = 0; i < sizeof(U); ++i)
        stream_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

template <class U>
void BitRecover::writeBig(U v) {
    // Tests i before lowering it, since an unsigned counter never falls below zero. 0x3F800000,
    // the bits of 1.0f, is written as 3F 80 00 00.
    for (size_t i = sizeof(U); i-- > 0;)
        stream_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void BitRecover::addBytes(int16_t v) {
    requireWriting("addBytes");
    // Goes through the unsigned type of the same width, which keeps the bit pattern: -2 becomes FE
    // FF.
    writeLittle(static_cast<uint16_t>(v));
}

void BitRecover::addBytes(int32_t v) {
    requireWriting("addBytes");
    writeLittle(static_cast<uint32_t>(v));
}

void BitRecover::addBytes(int64_t v) {
    requireWriting("addBytes");
    writeLittle(static_cast<uint64_t>(v));
}

void BitRecover::addBytes(float v) {
    requireWriting("addBytes");
    writeBig(std::bit_cast<uint32_t>(v));
}

void BitRecover::addBytes(double v) {
    requireWriting("addBytes");
    writeBig(std::bit_cast<uint64_t>(v));
}

void BitRecover::addBytes(bool v) {
    requireWriting("addBytes");
    stream_.push_back(v ? 1 : 0);
}

void BitRecover::addBytes(uint8_t v) {
    requireWriting("addBytes");
    stream_.push_back(v);
}

void BitRecover::addBytes(std::string_view text) {
    requireWriting("addBytes");
    // A longer text would be written with a truncated count and corrupt every record after it.
    if (text.size() > kMaxStringBytes)
        throw BitRecoverError("BitRecover.addBytes: string of " + std::to_string(text.size()) +
                              " bytes exceeds the 65535-byte limit");
    // The count is in bytes, not characters; an empty text is just two zero bytes.
    writeLittle(static_cast<uint16_t>(text.size()));
    stream_.insert(stream_.end(), text.begin(), text.end());
}

void BitRecover::addBytes(const char* text) {
    if (text == nullptr) throw BitRecoverError("BitRecover.addBytes: null string");
    addBytes(std::string_view(text));
}

int16_t BitRecover::getShort() {
    return static_cast<int16_t>(readLittle<uint16_t>("getShort"));
}
int32_t BitRecover::getInt() {
    return static_cast<int32_t>(readLittle<uint32_t>("getInt"));
}
int64_t BitRecover::getLong() {
    return static_cast<int64_t>(readLittle<uint64_t>("getLong"));
}
float BitRecover::getFloat() {
    return std::bit_cast<float>(readBig<uint32_t>("getFloat"));
}
double BitRecover::getDouble() {
    return std::bit_cast<double>(readBig<uint64_t>("getDouble"));
}
bool BitRecover::getBoolean() {
    return *take(1, "getBoolean") != 0;
}
uint8_t BitRecover::getByte() {
    return *take(1, "getByte");
}

std::string BitRecover::getString() {
    // The count itself must be whole, or the read throws; only the text after it may be short.
    // With a count of 10 and 4 bytes left, those 4 are decoded and the cursor stands at the end.
    size_t count = readLittle<uint16_t>("getString");
    // A count that runs past the end yields what is left, as the record files were always read.
    size_t n = std::min(count, stream_.size() - position_);
    std::string_view bytes(reinterpret_cast<const char*>(stream_.data() + position_), n);
    position_ += n;
    return decodeUtf8(bytes);
}

}  // namespace fern::host
