#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fern::host {

// The script-file cipher: enciphered scripts are one line of Base64 text over their AES-256-CBC ciphertext.
// The key material and IV are the build's values, read from the settings ("crypto_password1", "crypto_iv");
// they must match those of the tool that prepares the files. Failures raise CipherError.
class Crypto {
public:
    static std::string password1();
    static std::string password2();  // kept with the other values of the build; no operation uses it
    static std::string exampleValidIV();

    static std::string AESEncrypt(std::string_view plainText, std::string_view iv, std::string_view password);
    static std::string AESDecrypt(std::string_view encryptedText, std::string_view iv,
                                  std::string_view password);
    // The password's bytes as they are when exactly 32 long, otherwise cut or zero-filled to 32.
    static std::vector<uint8_t> ConvertToKeyBytes(std::string_view algorithm, std::string_view password);
    static void AESEncodeLuaFile(const std::string& srcFile, const std::string& dstFile);
    static std::string AESDecodeLuaFile(const std::string& inputFile);
};

}  // namespace fern::host
