// File access here goes through the engine's file helpers; the native library's wnIsFileExist & co. answer
// the same questions for the scripts' side.
#include "host/update/FileUtility.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "host/update/UGFileUtil.h"
#include "native/EncodedText.h"

namespace fern::host::GameCore {

namespace fs = std::filesystem;

namespace {

// Appends the folder's entries to out, either folders or everything else as wantDirs asks. A
// folder comes before its own contents when recursing, and one that cannot be opened adds nothing.
void list(const fs::path& base, bool recursive, bool wantDirs, std::vector<FileEntry>& out) {
    std::error_code ec;
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(it->path());
    // Directory iteration has no defined order, so the entries are collected and sorted to make
    // the listing repeatable.
    std::sort(entries.begin(), entries.end());
    for (const auto& entry : entries) {
        // This test follows symbolic links, so a link to a folder counts as a folder.
        const bool dir = fs::is_directory(entry, ec);
        if (dir == wantDirs) {
            const std::string path = FileUtility::Normalize(entry.string());
            out.push_back({path, entry.filename().string(), FileEntry::creationTime(path)});
        }
        // Descends whatever wantDirs is, so files in nested folders are found even though the
        // folders themselves are not listed.
        if (dir && recursive) list(entry, recursive, wantDirs, out);
    }
}

}  // namespace

// Resolves a relative path against the working directory and folds "." and ".." as text, so the
// path need not exist and links are not resolved: "/a/b/../c" becomes "/a/c". If the absolute path
// cannot be formed, the input is returned with only its slashes changed.
std::string FileUtility::GetFullPath(const std::string& path) {
    std::error_code ec;
    fs::path full = fs::absolute(Normalize(path), ec);
    if (ec) return Normalize(path);
    return Normalize(full.lexically_normal().string());
}

std::string FileUtility::Normalize(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string FileUtility::PathCombine(const std::string& root, const std::vector<std::string>& paths) {
    return UGFileUtil::PathCombine(root, paths);
}

// Removing a file that does not exist is no error for fs::remove, so it returns true.
bool FileUtility::DeleteFile(const std::string& filename) {
    std::error_code ec;
    fs::remove(filename, ec);
    if (ec) Log::error("DeleteFile: " + filename + ": " + ec.message());
    return !ec;
}

// The target's folder is not created here, unlike in WriteBytesToFile, so it must already exist.
bool FileUtility::RenameFile(const std::string& filename, const std::string& newFilename) {
    std::error_code ec;
    fs::rename(filename, newFilename, ec);
    if (ec) Log::error("RenameFile: " + filename + " to " + newFilename + ": " + ec.message());
    return !ec;
}

std::vector<FileEntry> FileUtility::ListFiles(const std::string& path, bool recursive) {
    std::vector<FileEntry> out;
    list(path, recursive, false, out);
    return out;
}

std::vector<FileEntry> FileUtility::ListDirectorys(const std::string& path, bool recursive) {
    std::vector<FileEntry> out;
    list(path, recursive, true, out);
    return out;
}

// Empties the folder but keeps the folder itself; does nothing when it is missing.
void FileUtility::ClearDirectory(const std::string& path) {
    if (!IsDirectoryExist(path)) return;
    std::error_code ec;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
        // Each entry has its own error code, so one that cannot be removed is logged and the loop
        // goes on to the next.
        std::error_code removeError;
        fs::remove_all(it->path(), removeError);
        if (removeError) Log::error("ClearDirectory: " + it->path().string() + ": " + removeError.message());
    }
}

bool FileUtility::IsDirectoryExist(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// False for folders as well as for missing files, so ReadBytesFromFile gives nothing for a folder.
bool FileUtility::IsFileExist(const std::string& filename) {
    std::error_code ec;
    return fs::is_regular_file(filename, ec);
}

// Accepts a leading slash of either kind or a drive form such as "C:/x", where the second
// character is a colon.
bool FileUtility::IsAbsolutePath(const std::string& path) {
    return !path.empty() &&
           (path.front() == '/' || path.front() == '\\' || (path.size() > 1 && path[1] == ':'));
}

int64_t FileUtility::GetFileSize(const std::string& filename) {
    return UGFileUtil::FileSize(filename);
}

// Works on the text alone: "/a/b.txt" gives "/a", a bare "b.txt" gives an empty text, and "/a/b/"
// gives "/a/b".
std::string FileUtility::GetDirectoryName(const std::string& path) {
    return Normalize(fs::path(Normalize(path)).parent_path().string());
}

// A folder that already exists counts as success.
bool FileUtility::CreateDirectory(const std::string& path) {
    if (IsDirectoryExist(path)) return true;
    std::string error;
    if (!ensureDirectory(path, &error)) {
        Log::error("CreateDirectory: " + error);
        return false;
    }
    return true;
}

// Removes the folder with everything in it; a missing folder counts as success.
bool FileUtility::RemoveDirectory(const std::string& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
    if (ec) Log::error("RemoveDirectory: " + path + ": " + ec.message());
    return !ec;
}

// Takes a file's path, not a folder's, and makes sure its parent exists.
bool FileUtility::checkDirectory(const std::string& filename) {
    // The full path is taken first so that a bare "b.txt" yields the working directory instead of
    // an empty parent.
    const std::string parent = GetDirectoryName(GetFullPath(filename));
    return parent.empty() || CreateDirectory(parent);
}

// A missing file gives nothing without a log line; a file that exists but cannot be read is
// logged.
std::optional<std::vector<uint8_t>> FileUtility::ReadBytesFromFile(const std::string& filename) {
    if (!IsFileExist(filename)) return std::nullopt;
    std::string error;
    auto bytes = readFile(filename, &error);
    if (!bytes) Log::error("ReadBytesFromFile: " + error);
    return bytes;
}

// A missing file and an empty one both give an empty text; use ReadBytesFromFile to tell them
// apart.
std::string FileUtility::ReadTextFromFile(const std::string& filename) {
    auto bytes = ReadBytesFromFile(filename);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

std::string FileUtility::DecodeTextFromFile(const std::string& filename) {
    auto bytes = ReadBytesFromFile(filename);
    if (!bytes) return {};
    std::string error;
    auto plain = native::encoded_text::decode(*bytes, &error);
    if (!plain) {
        Log::error("DecodeTextFromFile: " + filename + ": " + error);
        return {};
    }
    return std::string(plain->begin(), plain->end());
}

// Creates the parent folder before writing and gives up if that fails.
bool FileUtility::WriteBytesToFile(const std::vector<uint8_t>& content, const std::string& filename,
                                   bool /*flush*/) {
    if (!checkDirectory(filename)) return false;
    std::string error;
    if (!writeFileAtomic(filename, std::span<const uint8_t>(content.data(), content.size()), &error)) {
        Log::error("WriteBytesToFile: " + error);
        return false;
    }
    return true;
}

bool FileUtility::WriteTextToFile(std::string_view content, const std::string& filename, bool flush) {
    return WriteBytesToFile(std::vector<uint8_t>(content.begin(), content.end()), filename, flush);
}

// Holds the whole file in memory and writes it out through WriteBytesToFile, so the target's
// folder is created when needed and only the contents are carried over.
bool FileUtility::CopyFile(const std::string& srcFilename, const std::string& dstFilename) {
    auto bytes = ReadBytesFromFile(srcFilename);
    if (!bytes) {
        Log::error("CopyFile: cannot read " + srcFilename);
        return false;
    }
    return WriteBytesToFile(*bytes, dstFilename, false);
}

// An empty result means the file could not be read; an empty file still has a digest.
std::string FileUtility::GetFileMD5(const std::string& filename) {
    auto bytes = ReadBytesFromFile(filename);
    if (!bytes) return {};
    return UGFileUtil::md5Hex(bytes->data(), bytes->size(), false);
}

}  // namespace fern::host::GameCore
