/*
 * Enciphers and deciphers byte arrays, texts and script files with AES-256-CBC under a key derived
 * from a password. The file methods call the text overloads, which add or remove Base64 and call
 * the byte overloads, and these derive the key and run the cipher. Salt and IV are read from the
 * settings on each call, so data can be read back only under the settings and password it was
 * written with.
 */
#include "host/update/AES.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "host/update/AesCbc.h"
#include "host/update/Base64.h"
#include "host/update/UGFileUtil.h"

namespace fern::host {

namespace {

constexpr int kIterations = 100;

std::vector<uint8_t> settingBytes(std::string_view key) {
    std::optional<std::vector<uint8_t>> bytes = base64Decode(Engine::setting(key));
    if (!bytes) throw CipherError("the setting " + std::string(key) + " is not valid Base64 text");
    return std::move(*bytes);
}

void requirePassword(std::string_view password) {
    if (password.empty()) throw CipherError("密钥不得为空");
}

}  // namespace

std::string AES::_password() {
    return Engine::setting("aes_password");
}
std::vector<uint8_t> AES::iv() {
    return settingBytes("aes_iv");
}
std::vector<uint8_t> AES::salt() {
    return settingBytes("aes_salt");
}

std::vector<uint8_t> AES::DeriveKey(std::string_view password, const std::vector<uint8_t>& salt) {
    // PBKDF1 with SHA-1 gives 20 bytes; the further 12 come from hashing the block counter "1" with the
    // next-to-last round, as the tool that enciphers these files does.
    std::vector<uint8_t> round(password.begin(), password.end());
    round.insert(round.end(), salt.begin(), salt.end());
    round = sha1(round);  // T1
    std::vector<uint8_t> extension(1 + 20);
    extension[0] = '1';
    // T1 exists already, so 99 passes remain: the pass with i = 1 makes T2 and the one with i = 99
    // turns T99 into T100. T99 must be copied before that last hash overwrites it.
    for (int i = 1; i < kIterations; ++i) {
        if (i == kIterations - 1) std::copy(round.begin(), round.end(), extension.begin() + 1);  // T99
        round = sha1(round);
    }
    std::vector<uint8_t> more = sha1(extension);
    std::vector<uint8_t> key(32);
    // Bytes 0 to 19 are T100, bytes 20 to 31 the first 12 bytes of SHA-1 over '1' and T99; the
    // other 8 bytes of that digest are dropped.
    std::copy(round.begin(), round.end(), key.begin());
    std::copy(more.begin(), more.begin() + 12, key.begin() + 20);
    return key;
}

std::vector<uint8_t> AES::AESEncrypt(const std::vector<uint8_t>& EncryptByte, std::string_view EncryptKey) {
    if (EncryptByte.empty()) throw CipherError("明文不得为空");
    requirePassword(EncryptKey);
    return aes256CbcEncrypt(EncryptByte, DeriveKey(EncryptKey, salt()), iv());
}

std::vector<uint8_t> AES::AESDecrypt(const std::vector<uint8_t>& DecryptByte, std::string_view DecryptKey) {
    if (DecryptByte.empty()) throw CipherError("密文不得为空");
    requirePassword(DecryptKey);
    return aes256CbcDecrypt(DecryptByte, DeriveKey(DecryptKey, salt()), iv());
}

std::string AES::AESEncrypt(std::string_view EncryptString, std::string_view EncryptKey) {
    return base64Encode(
        AESEncrypt(std::vector<uint8_t>(EncryptString.begin(), EncryptString.end()), EncryptKey));
}

std::string AES::AESDecrypt(std::string_view DecryptString, std::string_view DecryptKey) {
    std::optional<std::vector<uint8_t>> cipher = base64Decode(DecryptString);
    if (!cipher) throw CipherError("the enciphered text is not valid Base64 text");
    std::vector<uint8_t> plain = AESDecrypt(*cipher, DecryptKey);
    return {plain.begin(), plain.end()};
}

void AES::AESEncodeLuaFile(const std::string& srcFile, const std::string& dstFile) {
    Log::info("AESEncodeLuaFile srcFile = " + srcFile);
    std::string text = UGFileUtil::ReadString(srcFile);
    Log::info("AESEncodeLuaFile str = " + text);
    // An empty text would make the byte overload throw, so the method ends here and the
    // destination is not written.
    if (text.empty()) return;
    UGFileUtil::WriteString(dstFile, AESEncrypt(std::string_view(text), _password()));
}

std::string AES::AESDecodeLuaFile(const std::string& inputFile) {
    return AESDecrypt(std::string_view(UGFileUtil::ReadString(inputFile)), _password());
}

}  // namespace fern::host
