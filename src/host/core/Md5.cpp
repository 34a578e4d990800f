/*
 * Computes MD5 with OpenSSL's one-shot digest call and spells it out as hexadecimal; the text
 * overload forwards its bytes unchanged.
 */
#include "host/core/Md5.h"

#include <openssl/evp.h>

#include "engine/core/Log.h"

namespace fern::host {

std::string md5Hex(const uint8_t* data, size_t size, bool upper) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data, size, digest, &length, EVP_md5(), nullptr) != 1 || length != 16) {
        Log::error("md5 error");
        return {};
    }
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first and both digits kept, so the byte 0x0A becomes "0a" and the length stays
        // 32.
        out += digits[digest[i] >> 4];
        out += digits[digest[i] & 15];
    }
    return out;
}

std::string md5Hex(std::string_view text, bool upper) {
    return md5Hex(reinterpret_cast<const uint8_t*>(text.data()), text.size(), upper);
}

}  // namespace fern::host
