/*
 * Makes, loads and uses the Ed25519 key that signs manifests, on top of OpenSSL. A SigningKey
 * comes from generate or load, and both return one only with a usable key inside, so publicHex and
 * sign use it without a null check. Those two report an OpenSSL failure by returning an empty
 * result, which callers have to test for.
 */
#include "ManifestSigning.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/io/Files.h"

namespace fern::tools {

// Sole owner of the OpenSSL key. Copying is deleted because two owners would free it twice; copies
// of SigningKey share one Key through the shared_ptr instead. A null pointer is allowed, since
// EVP_PKEY_free ignores it.
struct SigningKey::Key {
    explicit Key(EVP_PKEY* p) : pkey(p) {}
    ~Key() { EVP_PKEY_free(pkey); }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    EVP_PKEY* pkey;
};

std::optional<SigningKey> SigningKey::generate(const std::filesystem::path& path, std::string& error) {
    auto key = std::make_shared<Key>(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    if (!key->pkey) {
        error = "cannot make an Ed25519 key";
        return std::nullopt;
    }
    std::unique_ptr<BIO, decltype(&BIO_free)> pem(BIO_new(BIO_s_mem()), &BIO_free);
    // No cipher or passphrase is given, so the PEM text is unencrypted and the file mode is what
    // limits who can read it.
    if (!pem || PEM_write_bio_PrivateKey(pem.get(), key->pkey, nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        error = "cannot encode the private key";
        return std::nullopt;
    }
    char* text = nullptr;
    // `text` points into the BIO's own buffer, so `pem` must live until the write is done.
    const long size = BIO_get_mem_data(pem.get(), &text);
    // Created, never replaced: overwriting a key would orphan every game that trusts it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot create " + path.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    // A short write counts as a failure. In the next two lines the call stands before `&&
    // written`, so fsync and close still run after an earlier failure and the descriptor is not
    // leaked.
    bool written = size >= 0 && ::write(fd, text, static_cast<std::size_t>(size)) == size;
    written = ::fsync(fd) == 0 && written;
    written = ::close(fd) == 0 && written;
    // O_EXCL guarantees that this call created the file, so removing it cannot delete an older
    // key.
    if (!written) {
        error = "cannot write " + path.string() + ": " + std::strerror(errno);
        ::unlink(path.c_str());
        return std::nullopt;
    }
    return SigningKey(std::move(key));
}

std::optional<SigningKey> SigningKey::load(const std::filesystem::path& path, std::string& error) {
    const std::optional<std::string> text = readTextFile(path, &error);
    if (!text) return std::nullopt;
    // The BIO reads straight from `text` without copying, so the string is declared first and
    // outlives it.
    std::unique_ptr<BIO, decltype(&BIO_free)> pem(
        BIO_new_mem_buf(text->data(), static_cast<int>(text->size())), &BIO_free);
    auto key =
        std::make_shared<Key>(pem ? PEM_read_bio_PrivateKey(pem.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!key->pkey) {
        error = path.string() + " holds no private key in PEM form";
        return std::nullopt;
    }
    // Other key types also parse as PEM, but sign passes no digest and both it and publicHex use
    // buffers of Ed25519 size.
    if (EVP_PKEY_get_base_id(key->pkey) != EVP_PKEY_ED25519) {
        error = path.string() + " is not an Ed25519 key (make one with fernpack keygen)";
        return std::nullopt;
    }
    return SigningKey(std::move(key));
}

std::string SigningKey::publicHex() const {
    std::uint8_t raw[32];
    std::size_t size = sizeof raw;
    if (EVP_PKEY_get_raw_public_key(key_->pkey, raw, &size) != 1) return {};
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (std::size_t i = 0; i < size; ++i) {
        // High half first: the byte 0xa7 becomes "a7", so 32 bytes give 64 digits.
        hex += kDigits[raw[i] >> 4];
        hex += kDigits[raw[i] & 15];
    }
    return hex;
}

std::vector<std::uint8_t> SigningKey::sign(std::span<const std::uint8_t> message) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    std::vector<std::uint8_t> signature(64);
    std::size_t size = signature.size();
    // The digest argument is null because Ed25519 does its own hashing, and it needs the whole
    // message in one EVP_DigestSign call instead of piecewise updates.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key_->pkey) != 1 ||
        EVP_DigestSign(ctx.get(), signature.data(), &size, message.data(), message.size()) != 1)
        return {};
    signature.resize(size);
    return signature;
}

}  // namespace fern::tools
