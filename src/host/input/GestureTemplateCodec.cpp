/*
 * Converts gesture templates to and from a packed byte form and a JSON form. Both readers build a
 * fresh template and return it only after the whole input has passed, so a caller gets a complete
 * template or null with a reason, and error is written only on failure. The byte form keeps points
 * exactly as stored, while reading JSON normalises them through EndPoints. Encode and Decode must
 * agree on field order, since the bytes carry no field names.
 */
#include "host/input/GestureTemplateCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace fern::host::GestureTemplateCodec {

namespace {

constexpr uint8_t kHasId = 1u << 0;
constexpr uint8_t kHasPoints = 1u << 1;

void putU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Lowest byte first whatever the machine's own order: 0x01020304 is written as 04 03 02 01.
void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

// Copying the bits keeps the exact value: 1.0f has the bits 0x3F800000 and is written as 00 00 80
// 3F.
void putF32(std::vector<uint8_t>& out, float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    putU32(out, bits);
}

// Reads the payload front to back, every read checked against what is left.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    // Hands out a pointer into the caller's bytes, without copying, and moves past them. A failed
    // take leaves both the position and the pointer as they were. Since pos_ never exceeds the
    // size, the subtraction cannot wrap, whereas pos_ + n could for a huge n.
    bool take(size_t n, const uint8_t*& at) {
        if (bytes_.size() - pos_ < n) return false;
        at = bytes_.data() + pos_;
        pos_ += n;
        return true;
    }
    bool u8(uint8_t& v) {
        const uint8_t* at = nullptr;
        if (!take(1, at)) return false;
        v = at[0];
        return true;
    }
    bool u16(uint16_t& v) {
        const uint8_t* at = nullptr;
        if (!take(2, at)) return false;
        v = static_cast<uint16_t>(at[0] | (at[1] << 8));
        return true;
    }
    bool u32(uint32_t& v) {
        const uint8_t* at = nullptr;
        if (!take(4, at)) return false;
        v = static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
            (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
        return true;
    }
    bool f32(float& f) {
        uint32_t bits = 0;
        if (!u32(bits)) return false;
        std::memcpy(&f, &bits, sizeof f);
        return true;
    }
    size_t left() const { return bytes_.size() - pos_; }

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

std::unique_ptr<GestureTemplate> failed(std::string& error, std::string why) {
    error = std::move(why);
    return nullptr;
}

}  // namespace

std::vector<uint8_t> Encode(const GestureTemplate& t) {
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    out.push_back(kVersion);
    const std::string& id = t.templateId;
    // Both lengths are capped before they are written, so the counts match the data that follows
    // and stay within what Decode accepts. The identifier's cap of 1024 also fits its 16-bit
    // count.
    const size_t idBytes = std::min(id.size(), kMaxIdBytes);
    const size_t count = std::min(t.points.size(), kMaxPoints);
    // Both parts are written even when empty, as a zero count; an empty identifier therefore comes
    // back from Decode as "0".
    out.push_back(static_cast<uint8_t>(kHasId | kHasPoints));
    putU16(out, static_cast<uint16_t>(idBytes));
    out.insert(out.end(), id.begin(), id.begin() + static_cast<std::ptrdiff_t>(idBytes));
    putU32(out, static_cast<uint32_t>(count));
    for (size_t i = 0; i < count; ++i) {
        putF32(out, t.points[i].x);
        putF32(out, t.points[i].y);
    }
    return out;
}

std::unique_ptr<GestureTemplate> Decode(std::span<const uint8_t> bytes, std::string name,
                                        std::string& error) {
    Reader in(bytes);
    const uint8_t* magic = nullptr;
    if (!in.take(4, magic) || std::memcmp(magic, kMagic, 4) != 0)
        return failed(error, "not a gesture template (no FWGT magic)");
    uint8_t version = 0, flags = 0;
    // When the payload ends right after the magic, version is still 0 and the message reports
    // that.
    if (!in.u8(version) || version != kVersion)
        return failed(error, "gesture template format version " + std::to_string(version) + " is not 1");
    // An unknown bit could announce data this reader has no way to skip, so it refuses the
    // payload.
    if (!in.u8(flags) || (flags & ~(kHasId | kHasPoints)) != 0)
        return failed(error, "gesture template flags are damaged");
    auto t = std::make_unique<GestureTemplate>();
    if (flags & kHasId) {
        uint16_t length = 0;
        const uint8_t* text = nullptr;
        if (!in.u16(length) || length > kMaxIdBytes || !in.take(length, text))
            return failed(error, "gesture template identifier is cut short or too long");
        // A zero length keeps the default identifier the new template started with.
        if (length > 0) t->templateId.assign(reinterpret_cast<const char*>(text), length);
    }
    if (flags & kHasPoints) {
        uint32_t count = 0;
        // Checking the bytes left before reserving keeps a damaged count from asking for memory
        // the payload cannot fill. A count of 3 needs 24 bytes, so 20 left is refused. This check
        // is also why the f32 results below can be ignored.
        if (!in.u32(count) || count > kMaxPoints || in.left() < static_cast<size_t>(count) * 8)
            return failed(error, "gesture template point list is cut short or too long");
        t->points.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            float x = 0, y = 0;
            in.f32(x);
            in.f32(y);
            if (!std::isfinite(x) || !std::isfinite(y))
                return failed(error, "gesture template point " + std::to_string(i) + " is not finite");
            t->points.emplace_back(x, y);
        }
    }
    if (in.left() != 0) return failed(error, "gesture template has bytes after its points");
    t->setName(std::move(name));
    return t;
}

std::unique_ptr<GestureTemplate> FromJson(std::string_view text, std::string name, std::string& error) {
    // The last argument turns exceptions off, so a syntax error gives a discarded value, tested on
    // the next line.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return failed(error, "a gesture template must be a JSON object");
    auto t = std::make_unique<GestureTemplate>();
    if (auto id = j.find("templateId"); id != j.end()) {
        if (!id->is_string()) return failed(error, "\"templateId\" must be a string");
        t->templateId = id->get<std::string>();
        // Refused here rather than shortened as in Encode, so the author hears of it.
        if (t->templateId.size() > kMaxIdBytes) return failed(error, "\"templateId\" is too long");
        if (t->templateId.empty()) t->templateId = GestureTemplate::kNoTemplateId;
    }
    if (auto points = j.find("points"); points != j.end()) {
        if (!points->is_array() || points->size() > kMaxPoints)
            return failed(error, "\"points\" must be a list of at most 65536 [x, y] pairs");
        t->BeginPoints();
        for (const auto& p : *points) {
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
                return failed(error, "every point must be [x, y] with two numbers");
            const float x = p[0].get<float>(), y = p[1].get<float>();
            // A number that is finite as a double in JSON, such as 1e40, may not fit a float, so
            // the test follows the conversion.
            if (!std::isfinite(x) || !std::isfinite(y)) return failed(error, "a point is not finite");
            t->AddPoint(Vector2(x, y));
        }
        // Runs only when the "points" key exists; without it the template keeps an empty list.
        t->EndPoints();
    }
    t->setName(std::move(name));
    return t;
}

// Writes the points as they stand. Passing the text back through FromJson normalises them once
// more, so the numbers need not match exactly.
std::string ToJson(const GestureTemplate& t) {
    nlohmann::json points = nlohmann::json::array();
    for (const Vector2& p : t.points)
        points.push_back({p.x, p.y});
    // A braced pair that starts with a string becomes an object member, while the number pairs
    // above become [x, y] arrays.
    return nlohmann::json{{"templateId", t.templateId}, {"points", points}}.dump();
}

}  // namespace fern::host::GestureTemplateCodec
