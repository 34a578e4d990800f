#pragma once

// The asset bundle file (.ab). Every integer is little-endian.
//
//   header (20 bytes)
//     0  char[4]  magic "FWAB"
//     4  u16      format version (1)
//     6  u16      header flags (none defined; must be 0)
//     8  u32      entry count
//    12  u32      index size in bytes
//    16  u32      CRC-32 of the index bytes
//   index (index size bytes): entry count entries, each
//        u16      name length (1..kMaxNameBytes), then the name: UTF-8, no NUL
//        u8       asset type (AssetType code)
//        u8       entry flags (bit 0: payload is a zlib deflate stream; other bits must be 0)
//        u64      payload offset, counted from the start of the data area
//        u64      size of the asset bytes
//        u64      stored size of the payload (equal to the size unless deflated)
//        u32      CRC-32 of the asset bytes
//   data area: the payloads, from header size + index size to the end of the file
//
// The reader checks the whole header and index before handing out anything: every range lies inside the
// data area, no two payloads overlap, names are unique, and a deflated payload's stated size is one a deflate
// stream of its stored size can produce. Payloads themselves are inflated and checked when an asset loads.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fern::bundle_format {

inline constexpr char kMagic[4] = {'F', 'W', 'A', 'B'};
inline constexpr uint16_t kVersion = 1;
inline constexpr size_t kHeaderSize = 20;
// u16 name length, one name byte, type, flags, three u64 fields and the CRC.
inline constexpr size_t kMinEntrySize = 2 + 1 + 1 + 1 + 3 * 8 + 4;
inline constexpr size_t kMaxNameBytes = 1024;
inline constexpr uint64_t kMaxAssetBytes = uint64_t{1} << 30;
// Room for a deflate stream of incompressible data of the largest size.
inline constexpr uint64_t kMaxStoredBytes = kMaxAssetBytes + kMaxAssetBytes / 512 + 4096;
// Deflate cannot expand one stored byte into more than this many bytes.
inline constexpr uint64_t kMaxDeflateRatio = 1032;
inline constexpr uint8_t kFlagDeflated = 0x01;
inline constexpr uint8_t kKnownEntryFlags = kFlagDeflated;

struct Header {
    uint16_t version = kVersion;
    uint16_t flags = 0;
    uint32_t entryCount = 0;
    uint32_t indexSize = 0;
    uint32_t indexCrc = 0;
};

struct Entry {
    std::string name;
    uint8_t type = 0;
    uint8_t flags = 0;
    uint64_t offset = 0;
    uint64_t size = 0;
    uint64_t storedSize = 0;
    uint32_t crc = 0;

    bool deflated() const { return (flags & kFlagDeflated) != 0; }
};

// Writing. These encode exactly what they are given, without checks, so that tests can build malformed files;
// AssetBundleWriter is the checked way to make a bundle.
std::vector<uint8_t> encodeHeader(const Header& header);
std::vector<uint8_t> encodeIndex(const std::vector<Entry>& entries);
// Header (count, index size and CRC computed from the entries) + index + data area.
std::vector<uint8_t> encodeBundle(const std::vector<Entry>& entries, std::span<const uint8_t> data);

// Reading. Each returns false with a readable reason in `error` and may leave `out` half filled.
// `fileSize` is the size of the whole file; the header is the first kHeaderSize bytes of it.
bool decodeHeader(std::span<const uint8_t> bytes, uint64_t fileSize, Header& out, std::string& error);
// `index` holds exactly header.indexSize bytes; `dataSize` is the size of the data area.
bool decodeIndex(const Header& header, std::span<const uint8_t> index, uint64_t dataSize,
                 std::vector<Entry>& out, std::string& error);
// Turns the stored payload of an entry (exactly entry.storedSize bytes) into the asset bytes, checking the
// inflated size and the CRC.
bool decodePayload(const Entry& entry, std::span<const uint8_t> stored, std::vector<uint8_t>& out,
                   std::string& error);

inline uint64_t dataStart(const Header& header) {
    return kHeaderSize + uint64_t{header.indexSize};
}

// Shared by writer and reader: a name is 1..kMaxNameBytes of valid UTF-8 without NUL.
bool validateName(std::string_view name, std::string& error);
bool deflateBytes(std::span<const uint8_t> bytes, std::vector<uint8_t>& out, std::string& error);
uint32_t crc32Of(std::span<const uint8_t> bytes);

}  // namespace fern::bundle_format
