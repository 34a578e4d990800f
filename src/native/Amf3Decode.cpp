/*
 * Decodes one AMF3 value from a Lua string straight onto the Lua stack. Decode checks its
 * arguments, puts three reference tables in stack slots 2 to 4 and starts a Decoder, whose value()
 * reads a marker and branches to the reader for that kind; arrays and objects call value() again
 * for their contents. The readers hand the byte position along and share the reference tables,
 * which must be filled in order of appearance for later references to hit the right entry. Input
 * that cannot be read further ends in an Amf3Error.
 */
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "native/Amf3.h"

namespace fern::host::Amf3 {

const bool amf3_decode::s_little = littleEndianDoubles();

namespace {

// The buffer is fixed and snprintf cuts a longer message short. Being noreturn, the function lets
// value() end its default case without a result.
template <class... A>
[[noreturn]] void fail(const char* format, A... args) {
    char message[160];
    std::snprintf(message, sizeof message, format, args...);
    throw Amf3Error(message);
}

class Decoder {
public:
    // The reference tables sit at these stack slots, each a Lua array in order of appearance.
    Decoder(lua_State* L, const uint8_t* data, size_t size, int strings, int objects, int traits)
        : L_(L), data_(data), size_(size), strings_(strings), objects_(objects), traits_(traits) {}

    // Pushes the value at `pos` and returns the position after it.
    size_t value(size_t pos, int depth) {
        // Also stops a container that promises more elements than the bytes hold.
        if (pos >= size_) fail("insufficient type data at position %lld", ll(pos));
        uint8_t marker = data_[pos];
        size_t at = pos + 1;
        switch (marker) {
            case 0x00:
            case 0x01:
                lua_pushnil(L_);
                return at;
            case 0x02:
            case 0x03:
                lua_pushboolean(L_, marker == 0x03);
                return at;
            case 0x04: {
                uint32_t v = u29(at);
                // Bit 28 is the sign of the 29-bit number, so 2^29 is subtracted when it is set:
                // 0x1FFFFFFF gives -1, and 0x0FFFFFFF stays 268435455.
                int32_t i = (v & 0x10000000) ? static_cast<int32_t>(v) - 0x20000000 : static_cast<int32_t>(v);
                lua_pushinteger(L_, i);
                return at;
            }
            case 0x05:
                lua_pushnumber(L_, number(at));
                return at;
            case 0x06:
                return string(at);
            case 0x07:
            case 0x0B:
            case 0x0C:
                return rawBytes(at);
            case 0x08:
                return date(at);
            case 0x09:
                return array(at, depth + 1);
            case 0x0A:
                return object(at, depth + 1);
            default:
                fail("unsupported value type %d at position %lld", static_cast<int>(marker), ll(pos));
        }
    }

private:
    static long long ll(size_t v) { return static_cast<long long>(v); }

    // Reads one to four bytes and moves pos past them. The first three carry 7 bits each, their
    // high bit saying that another follows; the fourth carries 8, which makes 29. Bytes 81 00 give
    // (1 << 7) | 0 = 128.
    uint32_t u29(size_t& pos) {
        size_t start = pos;
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            if (pos >= size_) fail("insufficient integer data at position %lld", ll(start));
            uint8_t b = data_[pos++];
            if (k == 3) return (v << 8) | b;
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80)) return v;
        }
        return v;
    }

    double number(size_t& pos) {
        // pos is never past size_, so this subtraction cannot wrap.
        if (size_ - pos < 8) fail("insufficient number data at position %lld", ll(pos));
        uint8_t raw[8];
        // AMF3 sends the most significant byte first, so a little-endian machine needs the eight
        // bytes reversed.
        if (amf3_decode::s_little) {
            for (int k = 0; k < 8; ++k)
                raw[k] = data_[pos + 7 - k];
        } else {
            std::memcpy(raw, data_ + pos, 8);
        }
        pos += 8;
        double d;
        std::memcpy(&d, raw, sizeof d);
        return d;
    }

    // Reads a reference header. For a reference pushes the entry (nil if there is none) and returns false;
    // otherwise stores the inline payload and returns true.
    bool inlineHeader(size_t& pos, int table, uint32_t& payload) {
        uint32_t header = u29(pos);
        // A clear low bit marks a reference: header 04 means index 2, held at Lua index 3. Header
        // 07 is inline with payload 3.
        if ((header & 1) == 0) {
            lua_rawgeti(L_, table, static_cast<int>(header >> 1) + 1);
            return false;
        }
        payload = header >> 1;
        return true;
    }

    // Appends the value on top of the stack to a reference table, leaving the value in place.
    void record(int table, int& count) {
        lua_pushvalue(L_, -1);
        lua_rawseti(L_, table, ++count);
    }

    // Pushes n raw bytes at pos as a Lua string.
    size_t bytes(size_t pos, uint32_t n) {
        // The length is checked against what is left before Lua copies anything.
        if (size_ - pos < n) fail("insufficient data of length %lld at position %lld", ll(n), ll(pos));
        lua_pushlstring(L_, reinterpret_cast<const char*>(data_ + pos), n);
        return pos + n;
    }

    size_t string(size_t pos) {
        uint32_t n = 0;
        if (!inlineHeader(pos, strings_, n)) return pos;
        pos = bytes(pos, n);
        // The empty string gets no entry; recording it would shift the indices of the strings
        // after it.
        if (n > 0) record(strings_, stringCount_);
        return pos;
    }

    // A member name: a string that must exist, since it becomes a table key. Pushes it and returns whether
    // it is non-empty (the empty name ends a member list); a reference always names a non-empty string, as
    // only those are recorded.
    bool name(size_t& pos) {
        size_t start = pos;
        uint32_t header = u29(pos);
        if ((header & 1) == 0) {
            uint32_t index = header >> 1;
            // The check is needed because a nil key would make lua_rawset raise an error of its
            // own.
            if (index >= static_cast<uint32_t>(stringCount_))
                fail("missing string reference at position %lld", ll(start));
            lua_rawgeti(L_, strings_, static_cast<int>(index) + 1);
            return true;
        }
        uint32_t n = header >> 1;
        pos = bytes(pos, n);
        if (n == 0) return false;
        record(strings_, stringCount_);
        return true;
    }

    size_t rawBytes(size_t pos) {
        uint32_t n = 0;
        if (!inlineHeader(pos, objects_, n)) return pos;
        pos = bytes(pos, n);
        // Recorded even when empty, unlike strings; byte data, dates, arrays and objects share one
        // numbering.
        record(objects_, objectCount_);
        return pos;
    }

    size_t date(size_t pos) {
        uint32_t ignored = 0;
        if (!inlineHeader(pos, objects_, ignored)) return pos;
        // A date becomes a plain Lua number, and the rest of its header is not used.
        lua_pushnumber(L_, number(pos));
        record(objects_, objectCount_);
        return pos;
    }

    void enter(size_t pos, int depth) {
        // Depth 256 is still accepted and 257 is refused; the outermost container has depth 1.
        if (depth > kMaxDepth) fail("value nested deeper than 256 levels at position %lld", ll(pos));
        // Five slots cover one object level: the table, its trait, a member name, a member value
        // and the copy that record() pushes.
        if (!lua_checkstack(L_, 5)) fail("stack overflow at position %lld", ll(pos));
    }

    // A hint for preallocation that hostile counts cannot inflate: every value takes at least one byte.
    int sizeHint(uint32_t count, size_t pos) const {
        size_t left = size_ - pos;
        return static_cast<int>(count < left ? count : left);
    }

    // Name/value pairs into the table at stack slot `table`, up to the empty name.
    size_t dynamicMembers(size_t pos, int depth, int table) {
        for (;;) {
            if (!name(pos)) {
                lua_pop(L_, 1);
                return pos;
            }
            pos = value(pos, depth);
            // Takes the name and the value off the stack together; a nil value leaves no entry.
            lua_rawset(L_, table);
        }
    }

    size_t array(size_t pos, int depth) {
        // pos - 1 is the marker byte, so the message points at the start of the value.
        enter(pos - 1, depth);
        uint32_t n = 0;
        if (!inlineHeader(pos, objects_, n)) return pos;
        lua_createtable(L_, sizeHint(n, pos), 0);
        // Recorded before its contents are read, so that an element can refer back to the table
        // and nested objects get later numbers.
        record(objects_, objectCount_);
        int table = lua_gettop(L_);
        // Named members come first, then the n dense ones. After the marker, bytes 05 01 04 01 04
        // 02 mean n = 2, no named members, then 1 and 2, giving {1, 2}.
        pos = dynamicMembers(pos, depth, table);
        for (uint32_t k = 1; k <= n; ++k) {
            pos = value(pos, depth);
            lua_rawseti(L_, table, static_cast<int>(k));
        }
        return pos;
    }

    size_t object(size_t pos, int depth) {
        enter(pos - 1, depth);
        uint32_t payload = 0;
        size_t headerPos = pos;
        if (!inlineHeader(pos, objects_, payload)) return pos;
        lua_newtable(L_);
        record(objects_, objectCount_);
        int table = lua_gettop(L_);
        if (payload & 1) {
            uint32_t sealed = payload >> 3;
            // A trait is a Lua array: the flags, the class name, then the sealed member names from
            // index 3. Header 2B gives payload 21, so there are 21 >> 3 = 2 sealed names and the
            // stored flags are 10.
            lua_createtable(L_, sizeHint(sealed, pos) + 2, 0);
            lua_pushinteger(L_, payload >> 1);
            lua_rawseti(L_, -2, 1);
            pos = string(pos);
            lua_rawseti(L_, -2, 2);
            for (uint32_t k = 0; k < sealed; ++k) {
                // The result is ignored because the count, not an empty name, ends this list.
                name(pos);
                lua_rawseti(L_, -2, static_cast<int>(k) + 3);
            }
            record(traits_, traitCount_);
        } else {
            uint32_t index = payload >> 1;
            lua_rawgeti(L_, traits_, static_cast<int>(index) + 1);
            // A definition that was never recorded reads as nil, and its layout is needed to go
            // on.
            if (!lua_istable(L_, -1))
                fail("missing class definition #%lld at position %lld", ll(index), ll(headerPos));
        }
        // An absolute index stays valid while keys and values are pushed above the trait.
        int trait = lua_gettop(L_);
        lua_rawgeti(L_, trait, 1);
        auto flags = static_cast<uint32_t>(lua_tonumber(L_, -1));
        lua_pop(L_, 1);
        // Bit 0 means the body is a single value, kept under "_data". Otherwise bit 1 announces
        // named members after the sealed ones, and the rest is the sealed count: 10 >> 2 = 2.
        if (flags & 1) {
            pos = value(pos, depth);
            lua_setfield(L_, table, "_data");
        } else {
            uint32_t sealed = flags >> 2;
            for (uint32_t k = 0; k < sealed; ++k) {
                lua_rawgeti(L_, trait, static_cast<int>(k) + 3);
                pos = value(pos, depth);
                lua_rawset(L_, table);
            }
            if (flags & 2) pos = dynamicMembers(pos, depth, table);
        }
        // Set last, so the class name replaces a member called "_class".
        lua_rawgeti(L_, trait, 2);
        lua_setfield(L_, table, "_class");
        lua_pop(L_, 1);  // the trait
        return pos;
    }

    lua_State* L_;
    const uint8_t* data_;
    size_t size_;
    int strings_;
    int objects_;
    int traits_;
    // Each count is also the last index used in its table; record() raises it before storing.
    int stringCount_ = 0;
    int objectCount_ = 0;
    int traitCount_ = 0;
};

}  // namespace

// A number is accepted as argument 1 because lua_tolstring turns it into text.
int amf3_decode::Decode(lua_State* L) {
    if (lua_type(L, 1) != LUA_TSTRING && lua_type(L, 1) != LUA_TNUMBER) {
        throw Amf3Error(std::string("bad argument #1 to 'Decode' (string expected, got ") +
                        luaL_typename(L, 1) + ")");
    }
    double position = 0;
    if (!lua_isnoneornil(L, 2)) {
        if (!lua_isnumber(L, 2))
            throw Amf3Error(std::string("bad argument #2 to 'Decode' (number expected, got ") +
                            luaL_typename(L, 2) + ")");
        position = lua_tonumber(L, 2);
        // NaN is the one value unequal to itself, and it would slip through both range
        // comparisons.
        if (position != position) throw Amf3Error("bad argument #2 to 'Decode' (position is not a number)");
        if (position < 0) throw Amf3Error("bad argument #2 to 'Decode' (position may not be negative)");
    }
    // Drops further arguments so that the new tables land in slots 2, 3 and 4, while the string
    // stays in slot 1 and keeps data valid.
    lua_settop(L, 1);
    size_t size = 0;
    const char* data = lua_tolstring(L, 1, &size);
    // Compared as a double before the cast, since converting an oversized value to size_t is
    // undefined. This also refuses empty input; a fraction is cut off, so 2.7 starts at 2.
    if (position >= static_cast<double>(size)) fail("insufficient type data at position %.0f", position);
    auto start = static_cast<size_t>(position);
    lua_newtable(L);  // 2: strings
    lua_newtable(L);  // 3: objects
    lua_newtable(L);  // 4: traits
    Decoder decoder(L, reinterpret_cast<const uint8_t*>(data), size, 2, 3, 4);
    size_t end = decoder.value(start, 0);
    // The count is relative to the start, so a script adds it to its position to find the next
    // value.
    lua_pushinteger(L, static_cast<lua_Integer>(end - start));
    return 2;
}

}  // namespace fern::host::Amf3
