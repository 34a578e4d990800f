/*
 * Converts between the bytes of a bundle file and Header and Entry records, and refuses input that
 * breaks the format. Decoding runs in order: decodeHeader bounds the index size and entry count,
 * decodeIndex relies on those bounds to parse and cross-check the entries, and decodePayload
 * relies on a checked entry to restore one asset's bytes. Failures travel as false plus a text in
 * the caller's error string, set through fail. The encoders write the same field order the
 * decoders read, so a change to one side needs the matching change to the other.
 */
#include "engine/assets/AssetBundleFormat.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "engine/assets/AssetType.h"

namespace fern::bundle_format {

namespace {

// Fuzzing builds accept any checksum, so that the fuzzer reaches the checks behind it instead of stopping at
// the first CRC it cannot forge.
#ifdef FERN_FUZZING
constexpr bool kCheckCrc = false;
#else
constexpr bool kCheckCrc = true;
#endif

void putU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void putU64(std::vector<uint8_t>& out, uint64_t v) {
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Reads little-endian fields from a span and remembers whether it ever ran short, so a decoder can read a
// whole record and check once.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    size_t remaining() const { return bytes_.size() - pos_; }
    size_t position() const { return pos_; }

    // Shifts the byte at pos_ + i into place from bit 8 * i up, so the result doesn't depend on
    // the machine's byte order: 34 12 reads as 0x1234.
    uint64_t read(size_t width) {
        if (remaining() < width) {
            // Jumping to the end makes the later fields of the record come up short too, rather
            // than decode from a misaligned position; ok_ stays false from here on.
            pos_ = bytes_.size();
            ok_ = false;
            return 0;
        }
        uint64_t v = 0;
        for (size_t i = 0; i < width; ++i)
            v |= uint64_t{bytes_[pos_ + i]} << (8 * i);
        pos_ += width;
        return v;
    }
    uint8_t u8() { return static_cast<uint8_t>(read(1)); }
    uint16_t u16() { return static_cast<uint16_t>(read(2)); }
    uint32_t u32() { return static_cast<uint32_t>(read(4)); }
    uint64_t u64() { return read(8); }

    std::string text(size_t length) {
        if (remaining() < length) {
            pos_ = bytes_.size();
            ok_ = false;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
        pos_ += length;
        return s;
    }

    bool ok() const { return ok_; }

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
    bool ok_ = true;
};

std::string entryLabel(size_t index, const std::string& name) {
    std::string label = "entry " + std::to_string(index);
    if (!name.empty()) label += " ('" + name + "')";
    return label;
}

bool fail(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}

// Checks one entry by itself; duplicate names and overlapping payloads need the whole list and are
// left to decodeIndex. The name goes into the error text, so it must have passed validateName
// first.
bool checkEntry(const Entry& e, size_t index, uint64_t dataSize, std::string& error) {
    std::string label = entryLabel(index, e.name);
    if (!assetTypeFromCode(e.type))
        return fail(error, label + ": unknown asset type " + std::to_string(e.type));
    if (e.flags & ~kKnownEntryFlags) return fail(error, label + ": unknown flags " + std::to_string(e.flags));
    if (e.size > kMaxAssetBytes)
        return fail(error, label + ": size " + std::to_string(e.size) + " is over the limit of " +
                               std::to_string(kMaxAssetBytes) + " bytes");
    if (e.storedSize > kMaxStoredBytes)
        return fail(error, label + ": stored size " + std::to_string(e.storedSize) +
                               " is over the limit of " + std::to_string(kMaxStoredBytes) + " bytes");
    if (e.deflated()) {
        // The ratio test below can't catch this: a size of 500 with nothing stored gives 500 /
        // 1032 = 0, which isn't above 0.
        if (e.storedSize == 0) return fail(error, label + ": deflated payload with a stored size of 0");
        // Integer division rounds in the entry's favour: with 1 stored byte a size of 2063 gives 1
        // and passes, while 2064 gives 2 and is refused. decodePayload later holds the stream to
        // the exact size.
        if (e.size / kMaxDeflateRatio > e.storedSize)
            return fail(error, label + ": size " + std::to_string(e.size) + " cannot come from " +
                                   std::to_string(e.storedSize) + " deflated bytes");
    } else if (e.size != e.storedSize) {
        return fail(error, label + ": stored size " + std::to_string(e.storedSize) + " differs from size " +
                               std::to_string(e.size) + " of a plain payload");
    }
    // Written so that nothing can overflow: both terms are checked against the data size on their own first.
    if (e.offset > dataSize || e.storedSize > dataSize - e.offset)
        return fail(error, label + ": payload (offset " + std::to_string(e.offset) + ", stored size " +
                               std::to_string(e.storedSize) + ") runs past the end of the data area (" +
                               std::to_string(dataSize) + " bytes)");
    return true;
}

}  // namespace

std::vector<uint8_t> encodeHeader(const Header& header) {
    std::vector<uint8_t> out(kMagic, kMagic + 4);
    putU16(out, header.version);
    putU16(out, header.flags);
    putU32(out, header.entryCount);
    putU32(out, header.indexSize);
    putU32(out, header.indexCrc);
    return out;
}

std::vector<uint8_t> encodeIndex(const std::vector<Entry>& entries) {
    std::vector<uint8_t> out;
    for (const Entry& e : entries) {
        putU16(out, static_cast<uint16_t>(e.name.size()));
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.push_back(e.type);
        out.push_back(e.flags);
        putU64(out, e.offset);
        putU64(out, e.size);
        putU64(out, e.storedSize);
        putU32(out, e.crc);
    }
    return out;
}

// The offsets in entries must already be relative to the start of data, since both are copied
// through as given. The index is encoded first because the header carries its size and CRC.
std::vector<uint8_t> encodeBundle(const std::vector<Entry>& entries, std::span<const uint8_t> data) {
    std::vector<uint8_t> index = encodeIndex(entries);
    Header header;
    header.entryCount = static_cast<uint32_t>(entries.size());
    header.indexSize = static_cast<uint32_t>(index.size());
    header.indexCrc = crc32Of(index);
    std::vector<uint8_t> out = encodeHeader(header);
    out.insert(out.end(), index.begin(), index.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

bool decodeHeader(std::span<const uint8_t> bytes, uint64_t fileSize, Header& out, std::string& error) {
    // Both sizes are tested because they guard different things: bytes.size() the reads below,
    // fileSize the subtraction in the index size check, which would wrap under 20.
    if (bytes.size() < kHeaderSize || fileSize < kHeaderSize)
        return fail(error, "file of " + std::to_string(std::min<uint64_t>(bytes.size(), fileSize)) +
                               " bytes is shorter than the " + std::to_string(kHeaderSize) + "-byte header");
    if (std::memcmp(bytes.data(), kMagic, 4) != 0) return fail(error, "not an asset bundle (bad magic)");
    Reader r(bytes.subspan(4, kHeaderSize - 4));
    out.version = r.u16();
    out.flags = r.u16();
    out.entryCount = r.u32();
    out.indexSize = r.u32();
    out.indexCrc = r.u32();
    if (out.version != kVersion)
        return fail(error, "unsupported format version " + std::to_string(out.version) +
                               " (this build reads " + std::to_string(kVersion) + ")");
    if (out.flags != 0) return fail(error, "unknown header flags " + std::to_string(out.flags));
    if (out.indexSize > fileSize - kHeaderSize)
        return fail(error, "index of " + std::to_string(out.indexSize) + " bytes runs past the end of the " +
                               std::to_string(fileSize) + "-byte file");
    // Caps the count before decodeIndex reserves memory for it: an index of 100 bytes can hold at
    // most 3 entries of 33 bytes, so a count of 4 (132 bytes) is refused. The product is taken in
    // 64 bits so that a large count can't wrap.
    if (uint64_t{out.entryCount} * kMinEntrySize > out.indexSize)
        return fail(error, "entry count " + std::to_string(out.entryCount) + " does not fit an index of " +
                               std::to_string(out.indexSize) + " bytes");
    return true;
}

bool decodeIndex(const Header& header, std::span<const uint8_t> index, uint64_t dataSize,
                 std::vector<Entry>& out, std::string& error) {
    if (index.size() != header.indexSize)
        return fail(error, "index holds " + std::to_string(index.size()) + " bytes, the header says " +
                               std::to_string(header.indexSize));
    if (kCheckCrc && crc32Of(index) != header.indexCrc)
        return fail(error, "index checksum mismatch (damaged file)");

    out.clear();
    out.reserve(header.entryCount);
    std::unordered_set<std::string_view> names;
    Reader r(index);
    for (size_t i = 0; i < header.entryCount; ++i) {
        Entry e;
        uint16_t nameLength = r.u16();
        e.name = r.text(nameLength);
        e.type = r.u8();
        e.flags = r.u8();
        e.offset = r.u64();
        e.size = r.u64();
        e.storedSize = r.u64();
        e.crc = r.u32();
        // One check covers the eight reads above, since ok_ never recovers. The label has no name
        // here or in the next check, as the name bytes aren't yet known to be valid UTF-8.
        if (!r.ok()) return fail(error, entryLabel(i, {}) + " runs past the end of the index");
        std::string nameError;
        if (!validateName(e.name, nameError)) return fail(error, entryLabel(i, {}) + ": " + nameError);
        if (!checkEntry(e, i, dataSize, error)) return false;
        out.push_back(std::move(e));
    }
    if (r.remaining() != 0)
        return fail(error, std::to_string(r.remaining()) + " unused bytes at the end of the index");

    // Names point into `out`, which no longer grows.
    for (size_t i = 0; i < out.size(); ++i)
        if (!names.insert(out[i].name).second)
            return fail(error, entryLabel(i, out[i].name) + ": duplicate name");

    std::vector<size_t> order;
    // Empty payloads occupy no bytes, so they may share an offset with another payload and would
    // only cause false overlaps here.
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i].storedSize > 0) order.push_back(i);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return out[a].offset < out[b].offset; });
    for (size_t k = 1; k < order.size(); ++k) {
        const Entry& prev = out[order[k - 1]];
        const Entry& next = out[order[k]];
        // With entries sorted by offset, comparing neighbours is enough: once each starts at or
        // after the end of the one before, the ends rise too. A payload at 0 of 10 bytes lets the
        // next start at 10 but not at 9. The sum can't wrap, because checkEntry kept it within
        // dataSize.
        if (next.offset < prev.offset + prev.storedSize)
            return fail(error,
                        entryLabel(order[k], next.name) + " overlaps " + entryLabel(order[k - 1], prev.name));
    }
    return true;
}

// The entry should have passed decodeIndex: its limits keep stored.size() within zlib's uInt and
// the output buffer at most one byte over kMaxAssetBytes.
bool decodePayload(const Entry& entry, std::span<const uint8_t> stored, std::vector<uint8_t>& out,
                   std::string& error) {
    if (stored.size() != entry.storedSize)
        return fail(error, "payload holds " + std::to_string(stored.size()) + " bytes, the index says " +
                               std::to_string(entry.storedSize));
    if (!entry.deflated()) {
        out.assign(stored.begin(), stored.end());
    } else {
        z_stream zs{};
        if (inflateInit(&zs) != Z_OK) return fail(error, "cannot start inflating");
        // The output grows as the stream produces bytes, so a false size in the index costs nothing; one byte
        // past the stated size is enough to tell that the stream is too long.
        const uint64_t limit = entry.size + 1;
        out.clear();
        zs.next_in = const_cast<Bytef*>(stored.data());
        zs.avail_in = static_cast<uInt>(stored.size());
        size_t produced = 0;
        int rc = Z_OK;
        while (true) {
            // Adds room only once the last piece is full. For a stated size of 100000 the limit is
            // 100001, so the buffer grows to 65536 and then by 34465; for a size of 0 it still
            // gets one byte.
            if (produced == out.size()) {
                if (out.size() >= limit) break;
                size_t grow = static_cast<size_t>(std::min<uint64_t>(limit - out.size(), 64 * 1024));
                out.resize(out.size() + grow);
            }
            zs.next_out = out.data() + produced;
            zs.avail_out = static_cast<uInt>(out.size() - produced);
            // A return of Z_OK with room left leads to another call on the same buffer; if the
            // input has run out, that call makes no progress and reports Z_BUF_ERROR, which ends
            // the loop.
            rc = inflate(&zs, Z_NO_FLUSH);
            produced = out.size() - zs.avail_out;
            if (rc == Z_STREAM_END || (rc != Z_OK && rc != Z_BUF_ERROR)) break;
            if (rc == Z_BUF_ERROR && zs.avail_out > 0) break;  // no input left and no progress: cut short
        }
        size_t unusedInput = zs.avail_in;
        inflateEnd(&zs);
        out.resize(produced);
        // Comes before the tests of rc: a stream stopped at the limit can leave rc at Z_OK, which
        // would otherwise be reported as cut short.
        if (produced > entry.size)
            return fail(error, "deflated payload inflates to more than the stated " +
                                   std::to_string(entry.size) + " bytes");
        if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR)
            return fail(error, "deflated payload is damaged");
        if (rc != Z_STREAM_END) return fail(error, "deflated payload is cut short");
        if (produced < entry.size)
            return fail(error, "deflated payload inflates to " + std::to_string(produced) +
                                   " bytes, the index says " + std::to_string(entry.size));
        if (unusedInput != 0)
            return fail(error,
                        std::to_string(unusedInput) + " stored bytes follow the end of the deflate stream");
    }
    // Taken over the finished asset bytes, so plain and deflated payloads share one check,
    // matching the CRC that AssetBundleWriter::add stores.
    if (kCheckCrc && crc32Of(out) != entry.crc)
        return fail(error, "asset bytes fail their checksum (damaged file)");
    return true;
}

// Walks the name one code point at a time: the lead byte gives the length and the top bits, and
// each following byte adds six more. For C3 A9, cp starts as 3 and becomes 3 * 64 + 41 = 233,
// above the two-byte minimum of 0x80, so it passes.
bool validateName(std::string_view name, std::string& error) {
    if (name.empty()) return fail(error, "empty asset name");
    if (name.size() > kMaxNameBytes)
        return fail(error, "asset name of " + std::to_string(name.size()) + " bytes is longer than " +
                               std::to_string(kMaxNameBytes));
    const auto* s = reinterpret_cast<const unsigned char*>(name.data());
    size_t n = name.size();
    for (size_t i = 0; i < n;) {
        unsigned c = s[i];
        if (c == 0) return fail(error, "asset name contains a NUL byte");
        size_t length;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            length = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            cp = c & 0x07;
        } else {
            return fail(error, "asset name is not valid UTF-8");
        }
        if (n - i < length) return fail(error, "asset name is not valid UTF-8");
        for (size_t k = 1; k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return fail(error, "asset name is not valid UTF-8");
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        static constexpr uint32_t kMinForLength[] = {0, 0, 0x80, 0x800, 0x10000};
        // Refuses code points written in more bytes than they need, surrogates and values past the
        // Unicode range. Without the minimum, C0 80 would decode to 0 and bring in a NUL that the
        // byte test above doesn't see.
        if (cp < kMinForLength[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return fail(error, "asset name is not valid UTF-8");
        i += length;
    }
    return true;
}

// Writes a zlib stream, the form inflateInit expects. Even empty input yields some bytes, so the
// result meets the rule that a deflated payload has a nonzero stored size.
bool deflateBytes(std::span<const uint8_t> bytes, std::vector<uint8_t>& out, std::string& error) {
    uLongf bound = compressBound(static_cast<uLong>(bytes.size()));
    out.resize(bound);
    int rc =
        compress2(out.data(), &bound, bytes.data(), static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION);
    if (rc != Z_OK) {
        out.clear();
        return fail(error, "deflate failed (zlib error " + std::to_string(rc) + ")");
    }
    out.resize(bound);
    return true;
}

// Passing the running value back in makes the pieces add up to the CRC of the whole: 2.5 GiB goes
// through as pieces of 1, 1 and 0.5 GiB. Empty input gives zlib's starting value.
uint32_t crc32Of(std::span<const uint8_t> bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes lengths as uInt; feed large inputs in pieces.
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t piece = std::min<size_t>(bytes.size() - pos, 1u << 30);
        crc = crc32(crc, bytes.data() + pos, static_cast<uInt>(piece));
        pos += piece;
    }
    return static_cast<uint32_t>(crc);
}

}  // namespace fern::bundle_format
