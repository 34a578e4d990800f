#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fern::host {

// The password-based cipher for byte arrays and texts: AES-256-CBC under a key derived from the password and
// a fixed salt with SHA-1 (PBKDF1 extended past one digest). Password, IV and salt are the build's values,
// read from the settings ("aes_password", "aes_iv", "aes_salt"). Failures raise CipherError.
class AES {
public:
    static std::string _password();
    static std::vector<uint8_t> iv();
    static std::vector<uint8_t> salt();

    static std::vector<uint8_t> AESEncrypt(const std::vector<uint8_t>& EncryptByte,
                                           std::string_view EncryptKey);
    static std::vector<uint8_t> AESDecrypt(const std::vector<uint8_t>& DecryptByte,
                                           std::string_view DecryptKey);
    static std::string AESEncrypt(std::string_view EncryptString, std::string_view EncryptKey);
    static std::string AESDecrypt(std::string_view DecryptString, std::string_view DecryptKey);
    static void AESEncodeLuaFile(const std::string& srcFile, const std::string& dstFile);
    static std::string AESDecodeLuaFile(const std::string& inputFile);

    // The 32 key bytes for `password` under `salt`.
    static std::vector<uint8_t> DeriveKey(std::string_view password, const std::vector<uint8_t>& salt);
};

}  // namespace fern::host
