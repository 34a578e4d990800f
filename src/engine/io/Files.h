#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fern {

// Whole-file helpers. Failures never throw: they return nullopt / false and, when `error` is given, put a
// sentence naming the path and the reason there.

std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& path,
                                                  std::string* error = nullptr);
std::optional<std::string> readTextFile(const std::filesystem::path& path, std::string* error = nullptr);

// Replaces `path` so that a crash at any moment leaves either the old file or the complete new one: the bytes
// go to a temporary file in the same folder, are flushed to the disk, and the temporary file is renamed over
// the target (then the folder itself is flushed where the system allows it). An existing target keeps its
// permission bits. On failure the target is untouched and the temporary file is removed.
bool writeFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                     std::string* error = nullptr);
bool writeFileAtomic(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr);

// The streaming form of writeFileAtomic, for files too large to hold in memory (downloads): bytes are appended
// to a temporary file next to the target as they come, and commit() flushes, closes and renames it over the
// target. A writer destroyed or abandoned before commit() removes its temporary file; the target is untouched
// until commit() succeeds.
class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool open(const std::filesystem::path& target, std::string* error = nullptr);
    // The resumable form: the temporary file is `temporary` (a name the caller keeps stable across runs), its
    // bytes are kept and appended to, and a writer destroyed before commit() or abandon() leaves it for a
    // later writer to continue. size() starts at the bytes already there.
    bool openResumable(const std::filesystem::path& target, const std::filesystem::path& temporary,
                       std::string* error = nullptr);
    // Empties the temporary file, to write it again from its first byte.
    bool restart(std::string* error = nullptr);
    bool write(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
    bool commit(std::string* error = nullptr);
    // Removes the temporary file (nothing happens to the target).
    void abandon();

    bool isOpen() const { return fd_ >= 0; }
    std::uint64_t size() const { return size_; }
    const std::filesystem::path& temporaryPath() const { return temporary_; }

private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
    bool resumable_ = false;
};

// For tests of the write order: replaces the flush of temporary files (fsync) until reset with nullptr.
using FlushFunction = int (*)(int fd);
void setTemporaryFlushForTesting(FlushFunction flush);

// Deletes, in the folder and the folders below it, the temporary files writeFileAtomic leaves when its process
// ends before the rename (killed, or the power went). Those of processes still running are kept. Symbolic
// links are not followed. Returns how many were deleted.
std::size_t removeStaleTemporaries(const std::filesystem::path& folder);

// Creates the folder and its missing parents; true when it exists as a folder afterwards.
bool ensureDirectory(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace fern
