/*
 * Runs AES-256-CBC and SHA-1 through OpenSSL's EVP interface and turns its failure codes into
 * CipherError. Encryption and decryption share one routine that is told the direction by a flag;
 * decryption first checks the ciphertext's length.
 */
#include "host/update/AesCbc.h"

#include <memory>

#include <openssl/evp.h>

namespace fern::host {

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

std::vector<uint8_t> run(bool encrypt, const std::vector<uint8_t>& in, const std::vector<uint8_t>& key,
                         const std::vector<uint8_t>& iv) {
    // OpenSSL takes key and IV as bare pointers without lengths, so a shorter vector would be read
    // past its end.
    if (key.size() != 32) throw CipherError("AES-256 needs a 32-byte key");
    if (iv.size() != 16) throw CipherError("AES needs a 16-byte initialisation vector");
    // Freed on every path, the failing ones included.
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx ||
        EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
        throw CipherError("cannot set up the AES cipher");
    // Padding adds 1 to 16 bytes, so one spare block is enough. For 20 bytes in, the buffer has
    // 36: Update writes 16, Final writes the padded last block of 16, and the resize leaves 32.
    // Decrypting those 32, Update holds back the last block and Final strips its padding, giving
    // 16 + 4 = 20.
    std::vector<uint8_t> out(in.size() + 16);
    int written = 0;
    int last = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, in.data(), static_cast<int>(in.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1)
        throw CipherError(encrypt ? "AES encryption failed"
                                  : "padding is invalid: wrong key or damaged data");
    out.resize(static_cast<size_t>(written + last));
    return out;
}

}  // namespace

std::vector<uint8_t> aes256CbcEncrypt(const std::vector<uint8_t>& plain, const std::vector<uint8_t>& key,
                                      const std::vector<uint8_t>& iv) {
    return run(true, plain, key, iv);
}

std::vector<uint8_t> aes256CbcDecrypt(const std::vector<uint8_t>& cipher, const std::vector<uint8_t>& key,
                                      const std::vector<uint8_t>& iv) {
    if (cipher.empty() || cipher.size() % 16 != 0)
        throw CipherError("the ciphertext is not a whole number of AES blocks");
    return run(false, cipher, key, iv);
}

std::vector<uint8_t> sha1(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> digest(20);
    unsigned int size = 0;
    if (EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_sha1(), nullptr) != 1 || size != 20)
        throw CipherError("SHA-1 failed");
    return digest;
}

}  // namespace fern::host
