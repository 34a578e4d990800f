#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/update/FileEntry.h"

namespace fern::host::GameCore {

// The second, smaller set of file helpers (the one the script loader and the ciphers use). Never throws:
// failures are logged and give false, an empty text or nothing.
class FileUtility {
public:
    static std::string GetFullPath(const std::string& path);
    static std::string Normalize(std::string path);
    static std::string PathCombine(const std::string& root, const std::vector<std::string>& paths);
    static bool DeleteFile(const std::string& filename);
    static bool RenameFile(const std::string& filename, const std::string& newFilename);
    static std::vector<FileEntry> ListFiles(const std::string& path, bool recursive);
    static std::vector<FileEntry> ListDirectorys(const std::string& path, bool recursive);
    static void ClearDirectory(const std::string& path);
    static bool IsDirectoryExist(const std::string& path);
    static bool IsFileExist(const std::string& filename);
    static bool IsAbsolutePath(const std::string& path);
    static int64_t GetFileSize(const std::string& filename);
    static std::string GetDirectoryName(const std::string& path);
    static bool CreateDirectory(const std::string& path);
    static bool RemoveDirectory(const std::string& path);
    static bool checkDirectory(const std::string& filename);
    static std::optional<std::vector<uint8_t>> ReadBytesFromFile(const std::string& filename);
    static std::string ReadTextFromFile(const std::string& filename);
    // The text of an encoded text file; empty (with the reason logged) when it is missing or malformed.
    static std::string DecodeTextFromFile(const std::string& filename);
    static bool WriteBytesToFile(const std::vector<uint8_t>& content, const std::string& filename,
                                 bool flush);
    static bool WriteTextToFile(std::string_view content, const std::string& filename, bool flush);
    static bool CopyFile(const std::string& srcFilename, const std::string& dstFilename);
    static std::string GetFileMD5(const std::string& filename);
};

}  // namespace fern::host::GameCore
