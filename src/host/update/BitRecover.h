#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fern::host {

// Raised for every misuse of the codec and for reads past the end of the data; the record formats built on it
// let it reach their callers so that a truncated file fails as a whole.
class BitRecoverError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Cursor over the host's own binary record files. Integers are little-endian, floats and doubles big-endian,
// strings a 16-bit little-endian byte count followed by UTF-8. The files carry no tags: every format fixes
// the order of its primitives, and this class fixes the layout of each.
class BitRecover {
public:
    static constexpr size_t kMaxStringBytes = 0xFFFF;

    void StartBytes();
    std::vector<uint8_t> EndBytes();
    // An empty `data` opens a writing session, as for a missing file.
    void StartRead(std::span<const uint8_t> data);
    void EndRead();
    void Close();

    void addBytes(int16_t v);
    void addBytes(int32_t v);
    void addBytes(int64_t v);
    void addBytes(float v);
    void addBytes(double v);
    void addBytes(bool v);
    void addBytes(uint8_t v);
    void addBytes(std::string_view text);
    // Without this a string literal would pick the bool overload; a null pointer is the "null string" error.
    void addBytes(const char* text);

    int16_t getShort();
    int32_t getInt();
    int64_t getLong();
    float getFloat();
    double getDouble();
    bool getBoolean();
    uint8_t getByte();
    // Invalid UTF-8 sequences read as U+FFFD, so every text that leaves the codec is valid UTF-8.
    std::string getString();

    bool writing() const { return mode_ == Mode::Write; }
    bool reading() const { return mode_ == Mode::Read; }
    // Bytes left in a reading session.
    size_t remaining() const;

private:
    enum class Mode { None, Write, Read };

    void requireWriting(const char* op) const;
    void requireReading(const char* op) const;
    const uint8_t* take(size_t n, const char* op);
    template <class U>
    U readLittle(const char* op);
    template <class U>
    U readBig(const char* op);
    template <class U>
    void writeLittle(U v);
    template <class U>
    void writeBig(U v);

    Mode mode_ = Mode::None;
    std::vector<uint8_t> stream_;
    size_t position_ = 0;
};

// Replaces every invalid UTF-8 sequence of `bytes` by U+FFFD.
std::string decodeUtf8(std::string_view bytes);

}  // namespace fern::host
