#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace fern::host::Game {

// MD5 over bytes that arrive in pieces (a download streamed to disk), in the lower-case hexadecimal form the
// manifest uses.
class Md5Stream {
public:
    Md5Stream();
    ~Md5Stream();
    Md5Stream(const Md5Stream&) = delete;
    Md5Stream& operator=(const Md5Stream&) = delete;

    void add(std::span<const std::uint8_t> bytes);
    // Forgets everything added.
    void reset();
    // The digest of everything added; the stream starts over afterwards.
    std::string hexDigest();

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

}  // namespace fern::host::Game
