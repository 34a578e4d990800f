// Reads arbitrary bytes with a sequence of primitive reads chosen by the first bytes of the input. Every
// value read must come out of the writer and back through the reader unchanged; reading past the end must
// raise BitRecoverError and nothing else.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "host/update/BitRecover.h"

namespace {

using fern::host::BitRecover;
using fern::host::BitRecoverError;
using Value = std::variant<int16_t, int32_t, int64_t, uint32_t, uint64_t, bool, uint8_t, std::string>;

// Floats and doubles are compared by their bits (NaN would never compare equal).
Value readOne(BitRecover& r, uint8_t op) {
    switch (op % 8) {
        case 0:
            return r.getShort();
        case 1:
            return r.getInt();
        case 2:
            return r.getLong();
        case 3:
            return std::bit_cast<uint32_t>(r.getFloat());
        case 4:
            return std::bit_cast<uint64_t>(r.getDouble());
        case 5:
            return r.getBoolean();
        case 6:
            return r.getByte();
        default:
            return r.getString();
    }
}

void writeOne(BitRecover& w, const Value& v) {
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, uint32_t>)
                w.addBytes(std::bit_cast<float>(x));
            else if constexpr (std::is_same_v<T, uint64_t>)
                w.addBytes(std::bit_cast<double>(x));
            else if constexpr (std::is_same_v<T, std::string>)
                w.addBytes(std::string_view(x));
            else
                w.addBytes(x);
        },
        v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    size_t ops = std::min<size_t>(data[0] % 32, size - 1);
    std::span<const uint8_t> program(data + 1, ops);
    std::span<const uint8_t> payload(data + 1 + ops, size - 1 - ops);

    BitRecover r;
    r.StartRead(payload);
    if (payload.empty() != r.writing()) __builtin_trap();
    if (r.writing()) return 0;
    std::vector<Value> values;
    std::vector<uint8_t> used;
    for (uint8_t op : program) {
        size_t before = r.remaining();
        try {
            values.push_back(readOne(r, op));
            used.push_back(op);
        } catch (const BitRecoverError&) {
            if (r.remaining() != before) __builtin_trap();  // a failed read consumes nothing
            break;
        }
        if (r.remaining() > before) __builtin_trap();
    }

    BitRecover w;
    w.StartBytes();
    for (const auto& v : values) {
        try {
            writeOne(w, v);
        } catch (const BitRecoverError&) {
            // Only a text that grew past the limit through U+FFFD replacement may be refused.
            if (!std::holds_alternative<std::string>(v) || std::get<std::string>(v).size() <= 0xFFFF)
                __builtin_trap();
            return 0;
        }
    }
    std::vector<uint8_t> again = w.EndBytes();
    BitRecover back;
    back.StartRead(again);
    for (size_t i = 0; i < values.size(); ++i)
        if (readOne(back, used[i]) != values[i]) __builtin_trap();
    if (back.reading() && back.remaining() != 0) __builtin_trap();
    return 0;
}
