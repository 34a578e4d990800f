// Deciphering the 4 MiB script bundle at start-up: XXTEA next to OpenSSL's AES-256-CBC on the same bytes, so
// the start-up cost of the bundle cipher can be judged against a hardware-accelerated standard cipher.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstdint>
#include <random>
#include <vector>

#include "host/core/Xxtea.h"

namespace {

constexpr size_t kBundleSize = 4u * 1024u * 1024u;

// Both ciphers work on these same bytes. The fixed seed makes them equal from run to run, and they
// are generated only on the first call.
const std::vector<uint8_t>& plainBundle() {
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> b(kBundleSize);
        std::mt19937 rng(7);
        for (auto& x : b)
            x = static_cast<uint8_t>(rng());
        return b;
    }();
    return bytes;
}

void BM_XxteaDecrypt(benchmark::State& state) {
    const auto key = fern::host::Xxtea::FitKey("fern-key01");
    // Enciphering is done once before the loop, so only Decrypt is timed, including the making of
    // its result.
    const std::vector<uint8_t> cipher = fern::host::Xxtea::Encrypt(plainBundle(), key);
    for (auto _ : state) {
        auto plain = fern::host::Xxtea::Decrypt(cipher, key);
        benchmark::DoNotOptimize(plain);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(cipher.size()));
}
BENCHMARK(BM_XxteaDecrypt)->Unit(benchmark::kMillisecond);

void BM_Aes256CbcDecrypt(benchmark::State& state) {
    const uint8_t key[32] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                             17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
    const uint8_t iv[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
    const std::vector<uint8_t>& plain = plainBundle();
    // The extra 16 bytes hold the padding. The bundle is an exact multiple of the block size, so a
    // whole block is added: 4,194,304 bytes become 4,194,320.
    std::vector<uint8_t> cipher(plain.size() + 16);
    int len = 0, tail = 0;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, iv);
    EVP_EncryptUpdate(ctx, cipher.data(), &len, plain.data(), static_cast<int>(plain.size()));
    // The final call writes right after the len bytes already produced, and the true size is the
    // sum of both counts.
    EVP_EncryptFinal_ex(ctx, cipher.data() + len, &tail);
    cipher.resize(static_cast<size_t>(len + tail));

    // Decryption may need up to one block more than its input. The buffer is reused, so its
    // allocation stays outside the timing.
    std::vector<uint8_t> out(cipher.size() + 16);
    for (auto _ : state) {
        // Setting the key and IV again restarts the CBC chain, which the previous pass left
        // finished.
        EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key, iv);
        EVP_DecryptUpdate(ctx, out.data(), &len, cipher.data(), static_cast<int>(cipher.size()));
        // The last step checks the padding and returns 1 only when it is well formed.
        if (EVP_DecryptFinal_ex(ctx, out.data() + len, &tail) != 1)
            state.SkipWithError("AES decryption failed");
        benchmark::DoNotOptimize(out.data());
    }
    EVP_CIPHER_CTX_free(ctx);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(cipher.size()));
}
BENCHMARK(BM_Aes256CbcDecrypt)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
