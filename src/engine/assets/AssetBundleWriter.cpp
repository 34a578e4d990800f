/*
 * Collects assets in memory and turns them into a bundle file. add checks an asset, then stores
 * its payload and an Entry with no offset yet; toBytes lays the payloads end to end, fills in the
 * offsets and has encodeBundle produce the bytes; writeToFile puts those on disk. entries_ and
 * payloads_ run in parallel, so they must grow together. Failures return false and leave their
 * text in error_, which a later success doesn't clear.
 */
#include "engine/assets/AssetBundleWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>

namespace fern {

namespace fmt = bundle_format;

bool AssetBundleWriter::failWith(std::string text) {
    error_ = std::move(text);
    return false;
}

bool AssetBundleWriter::add(std::string name, AssetType type, std::span<const uint8_t> bytes, bool compress) {
    std::string nameError;
    if (!fmt::validateName(name, nameError)) return failWith(nameError);
    if (!assetTypeFromCode(static_cast<uint8_t>(type)))
        return failWith("asset '" + name + "': unknown asset type " + std::to_string(static_cast<int>(type)));
    if (names_.count(name)) return failWith("asset '" + name + "' is already in the bundle");
    if (bytes.size() > fmt::kMaxAssetBytes)
        return failWith("asset '" + name + "' of " + std::to_string(bytes.size()) +
                        " bytes is over the limit of " + std::to_string(fmt::kMaxAssetBytes));
    // kMinEntrySize counts one name byte, so that is taken off before the real length is added: a
    // name of 2 bytes gives 33 - 1 + 2 = 34.
    uint64_t entrySize = fmt::kMinEntrySize - 1 + name.size();
    if (entries_.size() >= std::numeric_limits<uint32_t>::max() ||
        indexSize_ + entrySize > std::numeric_limits<uint32_t>::max())
        return failWith("asset '" + name + "': the bundle index is full");

    fmt::Entry entry;
    entry.name = name;
    entry.type = static_cast<uint8_t>(type);
    entry.size = bytes.size();
    // Taken before compression, because decodePayload compares it with the inflated bytes.
    entry.crc = fmt::crc32Of(bytes);
    std::vector<uint8_t> stored;
    if (compress) {
        std::string error;
        if (!fmt::deflateBytes(bytes, stored, error)) return failWith("asset '" + name + "': " + error);
        entry.flags |= fmt::kFlagDeflated;
    } else {
        stored.assign(bytes.begin(), bytes.end());
    }
    entry.storedSize = stored.size();

    // Nothing is recorded until the checks and the compression have passed, so a refused asset
    // leaves the bundle as it was.
    indexSize_ += entrySize;
    names_.insert(name);
    entries_.push_back(std::move(entry));
    payloads_.push_back(std::move(stored));
    return true;
}

bool AssetBundleWriter::add(std::string name, AssetType type, std::string_view text, bool compress) {
    return add(std::move(name), type,
               std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
               compress);
}

std::vector<uint8_t> AssetBundleWriter::toBytes() const {
    // Offsets go into a copy, so more assets can be added afterwards. Stored sizes of 5, 0 and 7
    // give offsets 0, 5 and 5.
    std::vector<fmt::Entry> entries = entries_;
    std::vector<uint8_t> data;
    uint64_t offset = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i].offset = offset;
        offset += payloads_[i].size();
    }
    data.reserve(offset);
    for (const auto& payload : payloads_)
        data.insert(data.end(), payload.begin(), payload.end());
    return fmt::encodeBundle(entries, data);
}

bool AssetBundleWriter::writeToFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return failWith("cannot create folder for '" + path.string() + "': " + ec.message());

    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp = path;
    // Process id and counter keep concurrent writers apart; O_EXCL makes open fail rather than
    // reuse an existing file.
    temp += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return failWith("cannot write '" + temp.string() + "': " + std::strerror(errno));

    std::vector<uint8_t> bytes = toBytes();
    size_t done = 0;
    std::string failure;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            failure = std::strerror(errno);
            break;
        }
        done += static_cast<size_t>(n);
    }
    // Flushed before the rename, so that after a crash the final name doesn't stand for data that
    // never reached the disk.
    if (failure.empty() && ::fsync(fd) != 0) failure = std::strerror(errno);
    // Runs even after a failure, to release the descriptor, but keeps the first error.
    if (::close(fd) != 0 && failure.empty()) failure = std::strerror(errno);
    if (failure.empty() && ::rename(temp.c_str(), path.c_str()) != 0) failure = std::strerror(errno);
    if (!failure.empty()) {
        ::unlink(temp.c_str());
        return failWith("cannot write '" + path.string() + "': " + failure);
    }
    return true;
}

}  // namespace fern
