#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "native/Amf3.h"

namespace fern::host::Amf3 {

const bool amf3_encode::s_little = littleEndianDoubles();

namespace {

constexpr uint32_t kMaxIndex = 0xFFFFFFF;  // the largest reference index and the largest length AMF3 carries

// One growing byte buffer per call, copied into a Lua string once at the end.
class Bytes {
public:
    Bytes() : data_(static_cast<char*>(std::malloc(kStart))), capacity_(kStart) {
        if (!data_) throw Amf3Error("not enough memory");
    }
    ~Bytes() { std::free(data_); }
    Bytes(const Bytes&) = delete;
    Bytes& operator=(const Bytes&) = delete;

    void put(uint8_t byte) {
        if (size_ == capacity_) grow(1);
        data_[size_++] = static_cast<char>(byte);
    }
    void put(const char* bytes, size_t count) {
        if (capacity_ - size_ < count) grow(count);
        std::memcpy(data_ + size_, bytes, count);
        size_ += count;
    }
    const char* data() const { return data_; }
    size_t size() const { return size_; }

private:
    static constexpr size_t kStart = 256;
    void grow(size_t extra) {
        size_t capacity = capacity_;
        while (capacity - size_ < extra)
            capacity *= 2;
        char* bigger = static_cast<char*>(std::realloc(data_, capacity));
        if (!bigger) throw Amf3Error("not enough memory");
        data_ = bigger;
        capacity_ = capacity;
    }

    char* data_;
    size_t size_ = 0;
    size_t capacity_;
};

class Encoder {
public:
    // The reference tables sit at these stack slots: string value -> index, table identity -> index.
    Encoder(lua_State* L, int strings, int objects) : L_(L), strings_(strings), objects_(objects) {}

    void value(int index, int depth) {
        switch (lua_type(L_, index)) {
            case LUA_TBOOLEAN:
                out_.put(lua_toboolean(L_, index) ? 0x03 : 0x02);
                break;
            case LUA_TNUMBER:
                number(lua_tonumber(L_, index));
                break;
            case LUA_TSTRING:
                out_.put(0x06);
                string(index);
                break;
            case LUA_TTABLE:
                table(index, depth + 1);
                break;
            default:
                out_.put(0x00);
                break;
        }
    }

    const Bytes& bytes() const { return out_; }

private:
    void u29(uint32_t v) {
        v &= 0x1FFFFFFF;
        if (v < 0x80) {
            out_.put(static_cast<uint8_t>(v));
        } else if ((v & 0x1FFFC000) == 0) {
            out_.put(static_cast<uint8_t>((v >> 7) | 0x80));
            out_.put(static_cast<uint8_t>(v & 0x7F));
        } else if ((v & 0x1FE00000) == 0) {
            out_.put(static_cast<uint8_t>((v >> 14) | 0x80));
            out_.put(static_cast<uint8_t>((v >> 7) | 0x80));
            out_.put(static_cast<uint8_t>(v & 0x7F));
        } else {
            out_.put(static_cast<uint8_t>((v >> 22) | 0x80));
            out_.put(static_cast<uint8_t>((v >> 15) | 0x80));
            out_.put(static_cast<uint8_t>((v >> 8) | 0x80));
            out_.put(static_cast<uint8_t>(v & 0xFF));
        }
    }

    void number(double d) {
        // Integral values in the 29-bit range travel as integers; -0.0 becomes 0 on the way.
        if (d >= -268435456.0 && d <= 268435455.0) {
            auto i = static_cast<int32_t>(d);
            if (static_cast<double>(i) == d) {
                out_.put(0x04);
                u29(static_cast<uint32_t>(i));
                return;
            }
        }
        out_.put(0x05);
        char raw[8];
        std::memcpy(raw, &d, sizeof raw);
        if (amf3_encode::s_little) {
            char big[8];
            for (int k = 0; k < 8; ++k)
                big[k] = raw[7 - k];
            out_.put(big, 8);
        } else {
            out_.put(raw, 8);
        }
    }

    // Looks the value at `index` up in a reference table. Returns true after writing a reference; otherwise
    // records the value (while indexes last) and returns false.
    bool referenced(int table, uint32_t& next, int index) {
        lua_pushvalue(L_, index);
        lua_rawget(L_, table);
        if (lua_isnumber(L_, -1)) {
            auto ref = static_cast<uint32_t>(lua_tonumber(L_, -1));
            lua_pop(L_, 1);
            u29(ref << 1);
            return true;
        }
        lua_pop(L_, 1);
        if (next <= kMaxIndex) {
            lua_pushvalue(L_, index);
            lua_pushinteger(L_, static_cast<lua_Integer>(next));
            lua_rawset(L_, table);
            ++next;
        }
        return false;
    }

    // The string at `index` (a Lua string, not a number).
    void string(int index) {
        size_t length = 0;
        const char* text = lua_tolstring(L_, index, &length);
        if (length == 0) {
            out_.put(0x01);
            return;
        }
        if (referenced(strings_, nextString_, index)) return;
        if (length > kMaxIndex) length = kMaxIndex;
        u29((static_cast<uint32_t>(length) << 1) | 1);
        out_.put(text, length);
    }

    // The length of the table as a sequence: keys 1, 2, 3, ... in iteration order, nothing else. -1 when the
    // table is an object. A key counts only when it is exactly that integer, so no entry is silently lost.
    long long sequenceLength(int index) {
        long long count = 0;
        lua_pushnil(L_);
        while (lua_next(L_, index) != 0) {
            lua_pop(L_, 1);
            if (lua_type(L_, -1) != LUA_TNUMBER || lua_tonumber(L_, -1) != static_cast<double>(count + 1)) {
                lua_pop(L_, 1);
                return -1;
            }
            ++count;
        }
        return count;
    }

    void table(int index, int depth) {
        if (depth > kMaxDepth) throw Amf3Error("value nested deeper than 256 levels");
        if (!lua_checkstack(L_, 5)) throw Amf3Error("stack overflow");
        long long length = sequenceLength(index);
        if (length >= 0) {
            out_.put(0x09);
            if (referenced(objects_, nextObject_, index)) return;
            uint32_t n = length > kMaxIndex ? kMaxIndex : static_cast<uint32_t>(length);
            u29((n << 1) | 1);
            out_.put(0x01);
            for (uint32_t k = 1; k <= n; ++k) {
                lua_rawgeti(L_, index, static_cast<int>(k));
                value(lua_gettop(L_), depth);
                lua_pop(L_, 1);
            }
            return;
        }
        out_.put(0x0A);
        if (referenced(objects_, nextObject_, index)) return;
        if (!traitsWritten_) {
            out_.put(0x0B);  // inline traits: dynamic, 0 sealed members; later objects refer to trait 0
            traitsWritten_ = true;
        }
        out_.put(0x01);
        lua_pushnil(L_);
        while (lua_next(L_, index) != 0) {
            int key = lua_gettop(L_) - 1;
            int type = lua_type(L_, key);
            bool written = false;
            if (type == LUA_TSTRING) {
                if (lua_objlen(L_, key) > 0) {
                    string(key);
                    written = true;
                }
            } else if (type == LUA_TNUMBER) {
                lua_pushvalue(L_, key);  // converted on a copy so that lua_next still sees the number
                lua_tolstring(L_, -1, nullptr);
                string(lua_gettop(L_));
                lua_pop(L_, 1);
                written = true;
            }
            if (written) value(lua_gettop(L_), depth);
            lua_pop(L_, 1);
        }
        out_.put(0x01);
    }

    lua_State* L_;
    int strings_;
    int objects_;
    uint32_t nextString_ = 0;
    uint32_t nextObject_ = 0;
    bool traitsWritten_ = false;
    Bytes out_;
};

}  // namespace

int amf3_encode::Encode(lua_State* L) {
    if (lua_gettop(L) < 1) throw Amf3Error("bad argument #1 to 'Encode' (value expected)");
    lua_settop(L, 1);
    lua_newtable(L);  // 2: strings
    lua_newtable(L);  // 3: objects
    Encoder encoder(L, 2, 3);
    encoder.value(1, 0);
    lua_pushlstring(L, encoder.bytes().data(), encoder.bytes().size());
    return 1;
}

}  // namespace fern::host::Amf3
