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

// Deletes, in the folder and the folders below it, the temporary files writeFileAtomic leaves when its process
// ends before the rename (killed, or the power went). Those of processes still running are kept. Symbolic
// links are not followed. Returns how many were deleted.
std::size_t removeStaleTemporaries(const std::filesystem::path& folder);

// Creates the folder and its missing parents; true when it exists as a folder afterwards.
bool ensureDirectory(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace fern
