/*
 * Exercises the native library through its C functions and the C++ wrapper over them: file
 * reading, strings, inflating and the build version. The file tests start the engine on a
 * temporary package folder and reset it afterwards; the others need no engine. Strings and
 * inflated buffers handed out by the library are given back through its own free functions.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "native/Wicket.h"
#include "native/WicketInterface.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fern::native {
namespace {

class WicketFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("pkg/Data/a.txt", "package file");
        // The length is given because the data begins with a zero byte, which would end a C string
        // at once.
        dir.write("abs.bin", std::string("\0\1\2", 3));
        root = (dir / "pkg").string();
        // The address of a local int passes as the Lua state: startEngine refuses null, and the
        // file tests run no Lua.
        int dummy = 0;
        ASSERT_TRUE(startEngine(reinterpret_cast<lua_State*>(&dummy), root.c_str(), ""));
    }
    // The started engine is state outside the fixture, so it is reset before the next test starts
    // it on another folder.
    void TearDown() override { resetEngineForTests(); }

    fern::test::LogCapture log;
    fern::test::TempDir dir;
    std::string root;
};

TEST_F(WicketFiles, ReadsAbsoluteRelativeAndPackageNames) {
    WnCppString* s = wnNewCppString();
    std::string abs = (dir / "abs.bin").string();
    EXPECT_EQ(wnReadFileContent(s, abs.c_str()), 3);
    EXPECT_EQ(WicketInterface::CppStringToBytes(s), (std::vector<uint8_t>{0, 1, 2}));
    // The same string is reused, so each read must replace the earlier content, and the return
    // value is the number of bytes.
    EXPECT_EQ(wnReadFileContent(s, "Data/a.txt"), 12);
    EXPECT_STREQ(wnCStrCppString(s), "package file");
    // In a jar address the part after "!/assets/" is the package name, here Data/a.txt again.
    EXPECT_EQ(wnReadFileContent(s, "jar:file:///data/app/game.apk!/assets/Data/a.txt"), 12);
    EXPECT_EQ(wnGetFileSize("Data/a.txt"), 12);
    EXPECT_TRUE(wnIsFileExist("Data/a.txt"));
    EXPECT_TRUE(wnIsDirectoryExist("Data"));
    EXPECT_FALSE(wnIsFileExist("Data"));
    wnDelCppString(s);
}

TEST_F(WicketFiles, MissingOrEscapingNamesFailCleanly) {
    WnCppString* s = wnNewCppString();
    wnSetCppString(s, "old");
    // Both "../abs.bin" names lead to a file that exists beside the package root, so they fail for
    // leaving the root and not for being missing. "Data" fails as a folder. A failed read also
    // empties the string, so "old" must not survive.
    for (const char* name : {"nope.txt", "../abs.bin", "jar:file:///x.apk!/assets/../abs.bin", "Data"}) {
        EXPECT_EQ(wnReadFileContent(s, name), -1) << name;
        EXPECT_EQ(wnLenCppString(s), 0) << name;
        EXPECT_EQ(wnGetFileSize(name), -1) << name;
    }
    EXPECT_EQ(wnReadFileContent(s, nullptr), -1);
    EXPECT_FALSE(wnIsFileExist(nullptr));
    EXPECT_EQ(wnReadFileContent(nullptr, "Data/a.txt"), -1);
    wnDelCppString(s);
}

TEST(Wicket, NativeStrings) {
    WnCppString* s = wnNewCppString();
    EXPECT_EQ(wnLenCppString(s), 0);
    // The length counts bytes: the accented letter takes two, so five letters give 6.
    EXPECT_EQ(wnSetCppString(s, "h\xC3\xA9llo"), 6);
    EXPECT_EQ(WicketInterface::PtrToString(wnCStrCppString(s), wnLenCppString(s)), "h\xC3\xA9llo");
    wnDelCppString(s);
    EXPECT_EQ(wnLenCppString(nullptr), -1);
    EXPECT_TRUE(WicketInterface::CppStringToBytes(nullptr).empty());
}

TEST(Wicket, PtrToStringReplacesIllFormedUtf8) {
    struct Case {
        std::string in, out;
    };
    const std::string bad = "\xEF\xBF\xBD";
    // Each byte that fits no well-formed sequence becomes one U+FFFD: two for the overlong C0 AF,
    // three for the surrogate ED A0 80, two for the cut-off E4 B8. The literal after \xFF is split
    // because b would otherwise be read as another hex digit.
    for (const Case& c : std::vector<Case>{{"abc", "abc"},
                                           {"\xE4\xB8\xAD", "\xE4\xB8\xAD"},
                                           {"a\xFF"
                                            "b",
                                            "a" + bad + "b"},
                                           {"\xC0\xAF", bad + bad},
                                           {"\xED\xA0\x80", bad + bad + bad},
                                           {"\xE4\xB8", bad + bad}}) {
        EXPECT_EQ(WicketInterface::PtrToString(c.in.data(), static_cast<int32_t>(c.in.size())), c.out);
    }
    EXPECT_EQ(WicketInterface::PtrToString(nullptr, 5), "");
}

TEST(Wicket, InflatesZlibAndGzipAndRejectsDamage) {
    // The long run packs very small, so the inflated size is far beyond the input's; the tail
    // shows that the end arrives too.
    std::string plain(50000, 'q');
    plain += "tail";
    // In zlib, 15 selects the zlib wrapper and adding 16 the gzip one; wnInflate gets no hint
    // which it is.
    for (int windowBits : {15, 15 + 16}) {
        z_stream zs{};
        ASSERT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
        // With deflateBound bytes of room, one deflate call with Z_FINISH can complete the stream.
        std::vector<uint8_t> packed(deflateBound(&zs, plain.size()));
        zs.next_in = reinterpret_cast<Bytef*>(plain.data());
        zs.avail_in = static_cast<uInt>(plain.size());
        zs.next_out = packed.data();
        zs.avail_out = static_cast<uInt>(packed.size());
        ASSERT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
        packed.resize(zs.total_out);
        deflateEnd(&zs);

        uint8_t* out = nullptr;
        int32_t len = wnInflate(packed.data(), static_cast<int32_t>(packed.size()), &out);
        ASSERT_EQ(len, static_cast<int32_t>(plain.size()));
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), len), plain);
        wnFreeCharPtr(out);

        // Here out still holds the freed pointer, so the null check below proves that a failed
        // call clears it.
        EXPECT_EQ(wnInflate(packed.data(), static_cast<int32_t>(packed.size() / 2), &out), -1);
        EXPECT_EQ(out, nullptr);
    }
    const uint8_t junk[] = {1, 2, 3, 4, 5};
    uint8_t* out = nullptr;
    EXPECT_EQ(wnInflate(junk, 5, &out), -1);
    EXPECT_EQ(wnInflate(nullptr, 5, &out), -1);
}

TEST(Wicket, BuildVersionAndStartEngine) {
    const char* text = nullptr;
    int32_t len = wnGetBuildVersion(&text);
    ASSERT_GT(len, 0);
    EXPECT_EQ(WicketInterface::GetBuildVersion(), std::string(text, len));
    EXPECT_STREQ(WicketInterface::LUADLL, "wicket");
    // The capture must exist before the call, as it collects only entries logged during its life.
    fern::test::LogCapture log;
    EXPECT_FALSE(startEngine(nullptr, "", ""));
    EXPECT_TRUE(log.contains(LogLevel::Error, "no Lua state"));
}

}  // namespace
}  // namespace fern::native
