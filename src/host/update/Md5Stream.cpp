/*
 * Wraps an OpenSSL digest context that takes input from construction on: add feeds it, and both
 * reset and hexDigest initialise it again, so one object can hash several inputs in turn.
 */
#include "host/update/Md5Stream.h"

#include <openssl/evp.h>

namespace fern::host::Game {

struct Md5Stream::Context {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(ctx); }
};

Md5Stream::Md5Stream() : context_(std::make_unique<Context>()) {
    EVP_DigestInit_ex(context_->ctx, EVP_md5(), nullptr);
}

// Defined here because destroying the unique_ptr needs the complete Context.
Md5Stream::~Md5Stream() = default;

void Md5Stream::add(std::span<const std::uint8_t> bytes) {
    EVP_DigestUpdate(context_->ctx, bytes.data(), bytes.size());
}

void Md5Stream::reset() {
    EVP_DigestInit_ex(context_->ctx, EVP_md5(), nullptr);
}

std::string Md5Stream::hexDigest() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context_->ctx, digest, &length);
    EVP_DigestInit_ex(context_->ctx, EVP_md5(), nullptr);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    // The high half comes first, so 0x3c becomes "3c"; MD5's 16 bytes give 32 characters.
    for (unsigned int i = 0; i < length; ++i) {
        out += kDigits[digest[i] >> 4];
        out += kDigits[digest[i] & 15];
    }
    return out;
}

}  // namespace fern::host::Game
