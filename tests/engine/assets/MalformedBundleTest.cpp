#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <limits>

#include "BundleTestSupport.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleFormat.h"
#include "engine/assets/AssetBundleWriter.h"

namespace fern {
namespace {

namespace fmt = bundle_format;
using test::bytesOf;

constexpr uint64_t kMax64 = std::numeric_limits<uint64_t>::max();

// A small bundle with plain and deflated payloads; its last payload is not empty, so every proper prefix of
// it cuts something off.
std::vector<uint8_t> smallBundle() {
    AssetBundleWriter w;
    EXPECT_TRUE(w.add("lua/a.lua", AssetType::Bytes, "return 1"));
    EXPECT_TRUE(w.add("t", AssetType::Template, std::string(200, '{'), true));
    EXPECT_TRUE(w.add("empty", AssetType::Font, ""));
    EXPECT_TRUE(w.add("img", AssetType::Texture, "PNGDATA"));
    return w.toBytes();
}

fmt::Entry plainEntry(std::string name, std::string_view bytes, uint64_t offset) {
    fmt::Entry e;
    e.name = std::move(name);
    e.type = static_cast<uint8_t>(AssetType::Bytes);
    e.offset = offset;
    e.size = e.storedSize = bytes.size();
    e.crc = fmt::crc32Of(bytesOf(bytes));
    return e;
}

TEST(MalformedBundle, EveryTruncationIsRejected) {
    test::LogCapture logs;
    std::vector<uint8_t> full = smallBundle();
    ASSERT_TRUE(AssetBundle::loadFromMemory(full));
    for (size_t length = 0; length < full.size(); ++length) {
        auto load = AssetBundle::loadFromMemory(std::span<const uint8_t>(full.data(), length));
        EXPECT_FALSE(load) << "prefix of " << length << " bytes";
        EXPECT_FALSE(load.error.empty());
    }
}

TEST(MalformedBundle, EveryTruncatedFileIsRejected) {
    test::LogCapture logs;
    test::TempDir dir;
    auto path = dir / "cut.ab";
    std::vector<uint8_t> full = smallBundle();
    for (size_t length = 0; length < full.size(); ++length) {
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(full.data()), static_cast<std::streamsize>(length));
        }
        auto load = AssetBundle::loadFromFile(path);
        EXPECT_FALSE(load) << "prefix of " << length << " bytes";
        EXPECT_NE(load.error.find("cut.ab"), std::string::npos) << load.error;
    }
}

// The header and index are checked whole at open time, so damage there never gets past loadFromMemory.
TEST(MalformedBundle, EverySingleByteCorruptionOfHeaderOrIndexIsRejected) {
    test::LogCapture logs;
    std::vector<uint8_t> full = smallBundle();
    fmt::Header header;
    std::string error;
    ASSERT_TRUE(fmt::decodeHeader(full, full.size(), header, error));
    for (size_t pos = 0; pos < fmt::dataStart(header); ++pos) {
        for (uint8_t mask : {0x01, 0x80, 0xFF}) {
            std::vector<uint8_t> bad = full;
            bad[pos] ^= mask;
            auto load = AssetBundle::loadFromMemory(std::move(bad));
            EXPECT_FALSE(load) << "byte " << pos << " ^ " << int(mask);
        }
    }
}

// Payload damage is found when the asset loads, and never yields wrong bytes; the other assets stay loadable.
// (A flipped padding bit at the end of a deflate stream changes nothing, so a damaged asset may still load
// with its exact bytes.)
TEST(MalformedBundle, CorruptedPayloadNeverLoadsWrongBytes) {
    test::LogCapture logs;
    std::vector<uint8_t> full = smallBundle();
    auto good = AssetBundle::loadFromMemory(full);
    ASSERT_TRUE(good);
    const std::vector<std::string> names = good.bundle->allAssetNames();
    fmt::Header header;
    std::vector<fmt::Entry> entries;
    std::string error;
    ASSERT_TRUE(fmt::decodeHeader(full, full.size(), header, error));
    auto index = std::span<const uint8_t>(full).subspan(fmt::kHeaderSize, header.indexSize);
    ASSERT_TRUE(fmt::decodeIndex(header, index, full.size() - fmt::dataStart(header), entries, error));

    size_t rejected = 0;
    const size_t damaged = full.size() - fmt::dataStart(header);
    for (size_t pos = fmt::dataStart(header); pos < full.size(); ++pos) {
        std::vector<uint8_t> bad = full;
        bad[pos] ^= 0x20;
        auto load = AssetBundle::loadFromMemory(std::move(bad));
        ASSERT_TRUE(load) << load.error;
        uint64_t at = pos - fmt::dataStart(header);
        for (const fmt::Entry& e : entries) {
            bool hit = at >= e.offset && at < e.offset + e.storedSize;
            Asset* asset = load.bundle->loadAsset(e.name);
            if (!hit) {
                ASSERT_NE(asset, nullptr) << "byte " << pos << ", asset " << e.name;
            } else if (asset == nullptr) {
                ++rejected;
                continue;
            }
            EXPECT_EQ(asset->bytes(), good.bundle->loadAsset(e.name)->bytes())
                << "byte " << pos << ", " << e.name;
        }
        load.bundle->unload(true);
    }
    // All but padding bits are caught.
    EXPECT_GE(rejected, damaged - 2) << rejected << " of " << damaged;
    EXPECT_EQ(logs.errors().size(), rejected);
}

struct IndexCase {
    const char* what;
    std::function<void(std::vector<fmt::Entry>&)> change;
    const char* error;
};

TEST(MalformedBundle, BadIndexFieldsAreRejectedWithAReason) {
    test::LogCapture logs;
    const std::string data = "helloworld!";
    IndexCase cases[] = {
        {"valid", [](auto&) {}, nullptr},
        {"unknown type 0", [](auto& e) { e[0].type = 0; }, "unknown asset type 0"},
        {"unknown type 200", [](auto& e) { e[1].type = 200; }, "unknown asset type 200"},
        {"unknown flags", [](auto& e) { e[0].flags = 0x80; }, "unknown flags 128"},
        {"plain sizes disagree", [](auto& e) { e[0].size = 4; }, "differs from size"},
        {"offset past the data", [](auto& e) { e[1].offset = 1000; }, "runs past the end of the data area"},
        {"offset at the end with bytes", [](auto& e) { e[1].offset = 11; },
         "runs past the end of the data area"},
        {"offset + size overflows", [](auto& e) { e[1].offset = kMax64 - 2; },
         "runs past the end of the data area"},
        {"huge size", [](auto& e) { e[1].size = e[1].storedSize = kMax64; }, "over the limit"},
        {"size over the limit", [](auto& e) { e[1].size = e[1].storedSize = fmt::kMaxAssetBytes + 1; },
         "over the limit"},
        {"huge stored size",
         [](auto& e) {
             e[1].flags = fmt::kFlagDeflated;
             e[1].storedSize = kMax64 - 1;
         },
         "over the limit"},
        {"deflate ratio impossible",
         [](auto& e) {
             e[1].flags = fmt::kFlagDeflated;
             e[1].size = 6 * fmt::kMaxDeflateRatio + fmt::kMaxDeflateRatio;
         },
         "cannot come from 6 deflated bytes"},
        {"deflated with nothing stored",
         [](auto& e) {
             e[1].flags = fmt::kFlagDeflated;
             e[1].storedSize = 0;
         },
         "stored size of 0"},
        {"overlapping payloads", [](auto& e) { e[1].offset = 3; }, "entry 1 ('b') overlaps entry 0 ('a')"},
        {"same payload twice", [](auto& e) { e[1] = plainEntry("b", "hello", 0); }, "overlaps"},
        {"overlap found out of order", [](auto& e) { e.push_back(plainEntry("c", "lo", 3)); },
         "entry 2 ('c') overlaps entry 0 ('a')"},
        {"duplicate names", [](auto& e) { e[1].name = "a"; }, "entry 1 ('a'): duplicate name"},
        {"empty name",
         [](auto& e) {
             e[1].name = "";
             e.push_back(plainEntry(std::string(40, 'c'), "", 11));  // room in the index for the short entry
         },
         "entry 1: empty asset name"},
        {"name not UTF-8", [](auto& e) { e[0].name = "\xC0\xAF"; }, "not valid UTF-8"},
        {"name too long", [](auto& e) { e[0].name = std::string(fmt::kMaxNameBytes + 1, 'n'); },
         "longer than"},
    };
    for (const IndexCase& c : cases) {
        std::vector<fmt::Entry> entries = {plainEntry("a", "hello", 0), plainEntry("b", "world!", 5)};
        c.change(entries);
        auto load = AssetBundle::loadFromMemory(fmt::encodeBundle(entries, bytesOf(data)));
        if (!c.error) {
            ASSERT_TRUE(load) << c.what << ": " << load.error;
            EXPECT_EQ(load.bundle->loadAsset("b")->text(), "world!");
            continue;
        }
        EXPECT_FALSE(load) << c.what;
        EXPECT_NE(load.error.find(c.error), std::string::npos) << c.what << ": " << load.error;
    }
    EXPECT_TRUE(logs.errors().empty());  // open failures are returned, not logged
}

// The index can only bound a deflated size; whether the stream really inflates to it shows at load time.
TEST(MalformedBundle, DeflatedSizeMismatchFailsTheLoadWithAReason) {
    test::LogCapture logs;
    std::vector<uint8_t> plain = bytesOf(std::string(100, 'p'));
    std::vector<uint8_t> stored;
    std::string error;
    ASSERT_TRUE(fmt::deflateBytes(plain, stored, error));
    struct Case {
        uint64_t statedSize;
        const char* error;
    } cases[] = {{99, "inflates to more than the stated 99 bytes"},
                 {101, "inflates to 100 bytes, the index says 101"}};
    for (const Case& c : cases) {
        fmt::Entry e = plainEntry("z", "", 0);
        e.flags = fmt::kFlagDeflated;
        e.size = c.statedSize;
        e.storedSize = stored.size();
        e.crc = fmt::crc32Of(plain);
        auto load = AssetBundle::loadFromMemory(fmt::encodeBundle({e}, stored));
        ASSERT_TRUE(load) << load.error;
        logs.clear();
        EXPECT_EQ(load.bundle->loadAsset("z"), nullptr);
        ASSERT_EQ(logs.errors().size(), 1u);
        EXPECT_NE(logs.errors()[0].text.find("asset bundle 'memory': asset 'z': "), std::string::npos)
            << logs.errors()[0].text;
        EXPECT_NE(logs.errors()[0].text.find(c.error), std::string::npos) << logs.errors()[0].text;
        EXPECT_TRUE(load.bundle->loadAllAssets().empty());
    }
}

struct HeaderCase {
    const char* what;
    std::function<void(fmt::Header&)> change;
    const char* error;
};

TEST(MalformedBundle, BadHeaderFieldsAreRejectedWithAReason) {
    std::string name40(40, 'n');
    std::vector<fmt::Entry> entries = {plainEntry(name40 + "1", "hello", 0),
                                       plainEntry(name40 + "2", "world!", 5)};
    std::vector<uint8_t> index = fmt::encodeIndex(entries);
    const std::string data = "helloworld!";
    HeaderCase cases[] = {
        {"valid", [](auto&) {}, nullptr},
        {"newer version", [](auto& h) { h.version = 2; }, "unsupported format version 2"},
        {"version 0", [](auto& h) { h.version = 0; }, "unsupported format version 0"},
        {"header flags", [](auto& h) { h.flags = 1; }, "unknown header flags 1"},
        {"huge entry count", [](auto& h) { h.entryCount = 0xFFFFFFFF; }, "does not fit an index"},
        {"entries past the index", [](auto& h) { h.entryCount = 4; },
         "entry 2 runs past the end of the index"},
        {"fewer entries than the index holds", [](auto& h) { h.entryCount = 1; },
         "unused bytes at the end of the index"},
        {"huge index size", [](auto& h) { h.indexSize = 0xFFFFFFFF; }, "runs past the end of the"},
        {"index size one short", [](auto& h) { h.indexSize -= 1; }, "checksum mismatch"},
        {"index checksum", [](auto& h) { h.indexCrc ^= 0x100; }, "checksum mismatch"},
    };
    for (const HeaderCase& c : cases) {
        fmt::Header h;
        h.entryCount = 2;
        h.indexSize = static_cast<uint32_t>(index.size());
        h.indexCrc = fmt::crc32Of(index);
        c.change(h);
        std::vector<uint8_t> file = fmt::encodeHeader(h);
        file.insert(file.end(), index.begin(), index.end());
        file.insert(file.end(), data.begin(), data.end());
        auto load = AssetBundle::loadFromMemory(std::move(file));
        if (!c.error) {
            ASSERT_TRUE(load) << c.what << ": " << load.error;
            continue;
        }
        EXPECT_FALSE(load) << c.what;
        EXPECT_NE(load.error.find(c.error), std::string::npos) << c.what << ": " << load.error;
    }
}

TEST(MalformedBundle, ForeignFilesAreRejected) {
    struct Case {
        std::string bytes;
        const char* error;
    } cases[] = {
        {"", "shorter than the 20-byte header"},
        {"FWAB", "shorter than the 20-byte header"},
        {std::string("\x89PNG\r\n\x1a\n", 8) + std::string(20, '\0'), "bad magic"},
        {std::string("PK\x03\x04", 4) + std::string(30, '\0'), "bad magic"},
    };
    for (const Case& c : cases) {
        auto load = AssetBundle::loadFromMemory(bytesOf(c.bytes));
        EXPECT_FALSE(load);
        EXPECT_NE(load.error.find(c.error), std::string::npos) << load.error;
    }
}

}  // namespace
}  // namespace fern
