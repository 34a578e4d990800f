/*
 * Enciphers and deciphers script texts and files with AES-256-CBC, using the password's own bytes
 * as the key instead of deriving one. The file methods take password and IV from the settings and
 * call the text methods, which convert between plain text, cipher bytes and Base64. Both
 * directions must use the same IV and password.
 */
#include "host/update/Crypto.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "host/update/AesCbc.h"
#include "host/update/Base64.h"
#include "host/update/UGFileUtil.h"

namespace fern::host {

namespace {

std::vector<uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

std::vector<uint8_t> decodeBase64(std::string_view text, const char* what) {
    std::optional<std::vector<uint8_t>> bytes = base64Decode(text);
    if (!bytes) throw CipherError(std::string(what) + " is not valid Base64 text");
    return std::move(*bytes);
}

}  // namespace

std::string Crypto::password1() {
    return Engine::setting("crypto_password1");
}
std::string Crypto::password2() {
    return Engine::setting("crypto_password2");
}
std::string Crypto::exampleValidIV() {
    return Engine::setting("crypto_iv");
}

std::vector<uint8_t> Crypto::ConvertToKeyBytes(std::string_view, std::string_view password) {
    std::vector<uint8_t> key = bytesOf(password);
    // Lengths are in bytes: a 5-byte password gets 27 zero bytes, a 40-byte one loses its last 8.
    // The algorithm name has no influence.
    if (key.size() != 32) key.resize(32, 0);
    return key;
}

std::string Crypto::AESEncrypt(std::string_view plainText, std::string_view iv, std::string_view password) {
    return base64Encode(aes256CbcEncrypt(bytesOf(plainText), ConvertToKeyBytes("AES", password),
                                         decodeBase64(iv, "the initialisation vector")));
}

std::string Crypto::AESDecrypt(std::string_view encryptedText, std::string_view iv,
                               std::string_view password) {
    std::vector<uint8_t> plain =
        aes256CbcDecrypt(decodeBase64(encryptedText, "the enciphered text"),
                         ConvertToKeyBytes("AES", password), decodeBase64(iv, "the initialisation vector"));
    return {plain.begin(), plain.end()};
}

void Crypto::AESEncodeLuaFile(const std::string& srcFile, const std::string& dstFile) {
    std::string text = UGFileUtil::ReadString(srcFile);
    // Nothing is written for an empty source, so an existing destination keeps its content.
    if (text.empty()) return;
    UGFileUtil::WriteString(dstFile, AESEncrypt(text, exampleValidIV(), password1()));
}

std::string Crypto::AESDecodeLuaFile(const std::string& inputFile) {
    // Unlike encoding, an empty text does not pass quietly: it decodes to zero bytes, which
    // decryption refuses with CipherError.
    return AESDecrypt(UGFileUtil::ReadString(inputFile), exampleValidIV(), password1());
}

}  // namespace fern::host
