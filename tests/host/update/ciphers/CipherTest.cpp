/*
 * Tests three layers of script encryption: the plain AES-256-CBC functions, Crypto, which pads or
 * cuts the password into a key and emits Base64 text, and AES, which derives its key from password
 * and salt. The plain functions are checked against published vectors first and then serve as the
 * reference for the other two. Crypto and AES take no settings argument, so their tests run in a
 * fixture whose engine holds the passwords, IVs and salt. File helpers are tested on files in a
 * temporary directory.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>

#include "engine/core/Engine.h"
#include "host/update/AES.h"
#include "host/update/AesCbc.h"
#include "host/update/Base64.h"
#include "host/update/Crypto.h"
#include "host/update/UGFileUtil.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fern::host::test {
namespace {

// Takes two digits at a time; the loop condition drops a lone last digit.
std::vector<uint8_t> hex(std::string_view text) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
    return out;
}

std::vector<uint8_t> bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

// An engine whose settings carry the build's cipher values.
class CipherTest : public ::testing::Test {
protected:
    // The IVs and the salt are stored as Base64 of 16 bytes, while the passwords are stored as
    // plain text.
    CipherTest()
        : engine(dir.path(), Settings(Settings::Values{
                                 {"crypto_password1", "fernScript#2026"},
                                 {"crypto_iv", base64Encode(bytes("0123456789abcdef"))},
                                 {"aes_password", "fernA"},
                                 {"aes_iv", base64Encode(bytes("fedcba9876543210"))},
                                 {"aes_salt", base64Encode(bytes("fernTextSalt#16!"))},
                             })) {}

    // Declared before engine because members are initialised in this order and the engine is built
    // from dir.path().
    fern::test::TempDir dir;
    Engine engine;
};

TEST(AesCbcTest, MatchesThePublishedCbcVectorsAndPadsAWholeBlock) {
    // NIST SP 800-38A, F.2.5 (CBC-AES256.Encrypt) and F.2.6 (CBC-AES256.Decrypt): four blocks; PKCS #7 then
    // adds one whole block of padding, which the decryption strips again.
    std::vector<uint8_t> key = hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    std::vector<uint8_t> iv = hex("000102030405060708090a0b0c0d0e0f");
    std::vector<uint8_t> plain =
        hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
            "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    std::vector<uint8_t> expected =
        hex("f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
            "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");
    std::vector<uint8_t> cipher = aes256CbcEncrypt(plain, key, iv);
    // The 64 bytes of plain text already fill four blocks, so the padding adds a whole block of
    // 16.
    ASSERT_EQ(cipher.size(), 80u);
    EXPECT_EQ(std::vector<uint8_t>(cipher.begin(), cipher.begin() + 64), expected);
    EXPECT_EQ(aes256CbcDecrypt(cipher, key, iv), plain);
}

// The text is exactly 16 bytes, so its cipher is 32 bytes, and cutting one leaves a length that is
// no multiple of the block size. A wrong key shows as padding that does not check out; the fixed
// inputs make that outcome the same on every run.
TEST(AesCbcTest, WrongKeysDamagedDataAndBadSizesRaise) {
    std::vector<uint8_t> key(32, 7), iv(16, 1);
    std::vector<uint8_t> cipher = aes256CbcEncrypt(bytes("some script text"), key, iv);
    std::vector<uint8_t> otherKey(32, 8);
    std::vector<uint8_t> cut(cipher.begin(), cipher.end() - 1);
    EXPECT_THROW(aes256CbcDecrypt(cipher, otherKey, iv), CipherError);
    EXPECT_THROW(aes256CbcDecrypt(cut, key, iv), CipherError);
    EXPECT_THROW(aes256CbcDecrypt({}, key, iv), CipherError);
    // A key must be 32 bytes and an IV 16; one byte fewer of either raises.
    EXPECT_THROW(aes256CbcEncrypt(bytes("x"), std::vector<uint8_t>(31), iv), CipherError);
    EXPECT_THROW(aes256CbcEncrypt(bytes("x"), key, std::vector<uint8_t>(15)), CipherError);
}

TEST_F(CipherTest, CryptoKeyBytesAreCutOrZeroFilledTo32) {
    std::vector<uint8_t> short15 = Crypto::ConvertToKeyBytes("AES", "fernScript#2026");
    // Built in place: GCC's -O3 array-bounds check misreads growing a 15-byte vector (a false positive).
    const std::string text = "fernScript#2026";
    // The password fills the first 15 bytes and the other 17 stay zero.
    std::vector<uint8_t> expected(32, 0);
    std::copy(text.begin(), text.end(), expected.begin());
    EXPECT_EQ(short15, expected);
    std::string exact(32, 'k');
    EXPECT_EQ(Crypto::ConvertToKeyBytes("AES", exact), bytes(exact));
    // Of these 40 characters the first 32 are kept, so the key equals that of the exact-length
    // password.
    std::string forty = exact + "ABCDEFGH";
    EXPECT_EQ(Crypto::ConvertToKeyBytes("AES", forty), bytes(exact));
}

TEST_F(CipherTest, CryptoRoundTripsAndEmptyTextIsOnePaddingBlock) {
    std::string iv = Crypto::exampleValidIV();
    std::string empty = Crypto::AESEncrypt("", iv, "pw");
    // Empty text becomes one 16-byte padding block, and Base64 turns 16 bytes into 24 characters.
    EXPECT_EQ(empty.size(), 24u);
    EXPECT_EQ(Crypto::AESDecrypt(empty, iv, "pw"), "");
    for (const std::string& text :
         {std::string("print('hello')"), std::string("多字节 UTF-8 текст"), std::string(1000, 'x')})
        EXPECT_EQ(Crypto::AESDecrypt(Crypto::AESEncrypt(text, iv, "pw"), iv, "pw"), text);
    // The key is the zero-filled password, so the cipher agrees with AES-256-CBC under that key.
    std::vector<uint8_t> key = bytes("pw");
    // Two password bytes followed by 30 zeros, the same filling ConvertToKeyBytes does.
    key.resize(32, 0);
    EXPECT_EQ(Crypto::AESEncrypt("abc", iv, "pw"),
              base64Encode(aes256CbcEncrypt(bytes("abc"), key, bytes("0123456789abcdef"))));
    // Text that is not Base64 raises the same error type as a failed decryption, so callers have
    // one exception to catch.
    EXPECT_THROW(Crypto::AESDecrypt("not base64!", iv, "pw"), CipherError);
    EXPECT_THROW(Crypto::AESDecrypt(Crypto::AESEncrypt("abc", iv, "pw"), iv, "other"), CipherError);
}

TEST_F(CipherTest, EncipheredScriptFilesDecipherWithOrWithoutTheirLineEnd) {
    std::string src = (dir.path() / "a.lua").string(), dst = (dir.path() / "a.enc.lua").string();
    UGFileUtil::WriteString(src, "return 42");
    Crypto::AESEncodeLuaFile(src, dst);
    std::string written = UGFileUtil::ReadString(dst);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back(), '\n');
    // WriteString added a line end to the source too; deciphering gives the text as it was read.
    std::string source = UGFileUtil::ReadString(src);
    EXPECT_EQ(Crypto::AESDecodeLuaFile(dst), source);
    // Cuts the final line end off the enciphered file; it is not part of the cipher, so the result
    // must not change.
    UGFileUtil::WriteBytes(dst, bytes(written.substr(0, written.size() - 1)));
    EXPECT_EQ(Crypto::AESDecodeLuaFile(dst), source);
    // A missing file deciphers an empty text, which fails; an empty source writes nothing.
    EXPECT_THROW(Crypto::AESDecodeLuaFile((dir.path() / "missing.lua").string()), CipherError);
    // WriteBytes leaves the source truly empty, whereas WriteString would add a line end and give
    // the encoder something to write.
    UGFileUtil::WriteBytes(src, {});
    Crypto::AESEncodeLuaFile(src, (dir.path() / "none.lua").string());
    EXPECT_FALSE(UGFileUtil::ExistsFile((dir.path() / "none.lua").string()));
}

// SHA-1 yields 20 bytes, so a 32-byte key needs T100 and 12 more from the extra hash. The loop is
// fixed at 100 rounds, and changing it would make existing files unreadable.
TEST_F(CipherTest, AesKeyIsTheExtendedSha1Derivation) {
    // Worked out apart from this code: T1 = SHA-1(password + salt), T(i+1) = SHA-1(T(i)); the key is T100
    // followed by the first 12 bytes of SHA-1("1" + T99).
    EXPECT_EQ(AES::DeriveKey("fernA", bytes("fernTextSalt#16!")),
              hex("31c2b0a21a2a57b3ab31be3594358d6a0654a900e838ddcc1fab56c704fe1839"));
    std::vector<uint8_t> salt(16);
    for (int i = 0; i < 16; ++i)
        salt[i] = static_cast<uint8_t>(i);
    EXPECT_EQ(AES::DeriveKey("password", salt),
              hex("7f9d5cfca00bf98e79eb1e35aa3c13098c8ea60323b65b1102253940556d8c94"));
}

TEST_F(CipherTest, AesRoundTripsAndRefusesEmptyInputWithItsMessages) {
    // The explicit length keeps the zero byte and what follows; without it the view would end
    // after "binary".
    std::vector<uint8_t> data = bytes(std::string_view("binary\0data", 11));
    std::vector<uint8_t> cipher = AES::AESEncrypt(data, "secret");
    // Ties the helper to its parts: derived key, salt and IV from the settings, then plain CBC.
    EXPECT_EQ(cipher, aes256CbcEncrypt(data, AES::DeriveKey("secret", AES::salt()), AES::iv()));
    EXPECT_EQ(AES::AESDecrypt(cipher, "secret"), data);
    EXPECT_EQ(AES::AESDecrypt(AES::AESEncrypt(std::string_view("текст"), "secret"), "secret"), "текст");
    // Returns a marker when nothing is thrown, so a missing exception fails the comparison. Other
    // exception types pass through and fail the test.
    auto message = [](auto&& call) {
        try {
            call();
        } catch (const CipherError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([] { AES::AESEncrypt(std::vector<uint8_t>{}, "k"); }), "明文不得为空");
    EXPECT_EQ(message([] { AES::AESDecrypt(std::vector<uint8_t>{}, "k"); }), "密文不得为空");
    EXPECT_EQ(message([&] { AES::AESEncrypt(data, ""); }), "密钥不得为空");
    EXPECT_THROW(AES::AESDecrypt(cipher, "wrong"), CipherError);
}

TEST_F(CipherTest, AesFileHelpersUseTheBuildPasswordAndLog) {
    fern::test::LogCapture log;
    std::string src = (dir.path() / "t.txt").string(), dst = (dir.path() / "t.aes").string();
    UGFileUtil::WriteString(src, "hello");
    AES::AESEncodeLuaFile(src, dst);
    EXPECT_TRUE(log.contains("AESEncodeLuaFile srcFile = " + src));
    EXPECT_TRUE(log.contains("AESEncodeLuaFile str = hello"));
    // The extra line end comes from WriteString, which added it to the source before encryption.
    EXPECT_EQ(AES::AESDecodeLuaFile(dst), "hello\n");
    // Decrypting the file's text with the aes_password of the fixture shows which password the
    // file helpers use.
    EXPECT_EQ(AES::AESDecrypt(std::string_view(UGFileUtil::ReadString(dst)), "fernA"), "hello\n");
}

}  // namespace
}  // namespace fern::host::test
