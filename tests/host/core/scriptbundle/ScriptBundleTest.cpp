/*
 * Checks that ScriptBundle tells enciphered files from plain ones by their leading signature and
 * opens both kinds. Most tests build a small bundle in memory, encipher it where needed, and pass
 * the bytes to Open with a fitted key. Open reports through its result: a bundle, or an error
 * text, and whether the signature was found. The last test reads a stored file, so that Encipher
 * and Open cannot agree on a shared mistake unnoticed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/assets/AssetBundleWriter.h"
#include "host/core/ScriptBundle.h"
#include "support/LogCapture.h"

namespace fern::host {
namespace {

std::vector<uint8_t> sampleBundle() {
    AssetBundleWriter writer;
    EXPECT_TRUE(writer.add("Assets/GameScripts/GameMain.lua.bytes", AssetType::Bytes, "x = 1"));
    return writer.toBytes();
}

// A vector copy, so that tests can extend it, cut it or pass it as a whole file.
const std::vector<uint8_t> kSignature(ScriptBundle::kSignature.begin(), ScriptBundle::kSignature.end());

TEST(ScriptBundle, SignatureMustMatchEveryByte) {
    std::vector<uint8_t> signed_ = kSignature;
    signed_.push_back(0);
    EXPECT_TRUE(ScriptBundle::IsEnciphered(signed_));
    EXPECT_TRUE(ScriptBundle::IsEnciphered(kSignature));
    // Flips one bit in each position in turn, so a comparison that skipped a byte would be caught.
    for (size_t i = 0; i < kSignature.size(); ++i) {
        std::vector<uint8_t> changed = signed_;
        changed[i] ^= 0x01;
        EXPECT_FALSE(ScriptBundle::IsEnciphered(changed)) << "byte " << i;
    }
    // One byte short must be refused without reading past the end.
    EXPECT_FALSE(ScriptBundle::IsEnciphered(std::vector<uint8_t>(kSignature.begin(), kSignature.end() - 1)));
    EXPECT_FALSE(ScriptBundle::IsEnciphered({}));
}

// The same key is passed both times; a plain bundle opens regardless of it.
TEST(ScriptBundle, OpensPlainAndEncipheredBundles) {
    fern::test::LogCapture log;
    Xxtea::Key key = Xxtea::FitKey("fern-key01");
    for (bool encipher : {false, true}) {
        std::vector<uint8_t> file = encipher ? ScriptBundle::Encipher(sampleBundle(), key) : sampleBundle();
        ScriptBundle::Opened opened = ScriptBundle::Open(file, key);
        EXPECT_EQ(opened.enciphered, encipher);
        ASSERT_TRUE(opened.bundle) << opened.error;
        EXPECT_TRUE(opened.bundle->contains("Assets/GameScripts/GameMain.lua.bytes"));
    }
}

TEST(ScriptBundle, DamagedFilesOpenNothing) {
    fern::test::LogCapture log;
    Xxtea::Key key = Xxtea::FitKey("fern-key01");
    std::vector<uint8_t> enciphered = ScriptBundle::Encipher(sampleBundle(), key);
    std::vector<uint8_t> nearlySigned = enciphered;
    nearlySigned[16] ^= 0xFF;  // read as plain, and it is no plain bundle
    std::vector<uint8_t> truncated(enciphered.begin(), enciphered.end() - 5);
    // The files fail for different reasons: a broken signature, cut-off data, too few bytes for
    // either kind, and a signature with nothing after it.
    for (const auto& file : {nearlySigned, truncated, std::vector<uint8_t>{1, 2, 3}, kSignature}) {
        ScriptBundle::Opened opened = ScriptBundle::Open(file, key);
        EXPECT_FALSE(opened.bundle);
        EXPECT_FALSE(opened.error.empty());
    }
    EXPECT_FALSE(ScriptBundle::Open(nearlySigned, key).enciphered);
    // A wrong key has to end in no bundle, not in one built from garbage.
    EXPECT_FALSE(ScriptBundle::Open(enciphered, Xxtea::FitKey("wrong-key0")).bundle);
}

}  // namespace
}  // namespace fern::host

namespace fern::host {
namespace {

// The fuzz seed was enciphered by a separate implementation of the published algorithm and framing.
TEST(ScriptBundle, OpensTheIndependentlyEncipheredSeed) {
    // Binary mode keeps line-end conversion from changing the bytes. If the file cannot be opened,
    // the vector is empty and the enciphered check below fails.
    std::ifstream in(std::filesystem::path(FERN_SOURCE_DIR) / "fuzz/corpus/script_bundle/enciphered.ab",
                     std::ios::binary);
    // The extra parentheses stop this from being parsed as a function declaration.
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ScriptBundle::Opened opened = ScriptBundle::Open(file, Xxtea::FitKey("fern-key01"));
    EXPECT_TRUE(opened.enciphered);
    ASSERT_TRUE(opened.bundle) << opened.error;
    EXPECT_TRUE(opened.bundle->contains("Assets/GameScripts/a/b.lua.bytes"));
}

}  // namespace
}  // namespace fern::host
