#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace fern {

// Where a bundle's bytes come from: a private copy in memory, or an open file read on demand (a bundle file
// replaced on disk while loaded keeps reading the file it opened).
class BundleSource {
public:
    virtual ~BundleSource() = default;

    virtual uint64_t size() const = 0;
    // Reads exactly out.size() bytes from `offset`; false with a reason otherwise.
    virtual bool read(uint64_t offset, std::span<uint8_t> out, std::string& error) = 0;

    static std::unique_ptr<BundleSource> fromMemory(std::vector<uint8_t> bytes);
    static std::unique_ptr<BundleSource> openFile(const std::filesystem::path& path, std::string& error);
};

}  // namespace fern
