/*
 * File and path helpers built on std::filesystem, called through its error_code forms so that
 * failures become log lines and plain return values. Joined paths pass through staysInside, which
 * checks the text alone, and CopyFile and the folder form of Rename build their paths with
 * Combine. The listing and copying methods check the starting folder and leave the recursion to
 * the local functions at the top. Whole-file writes end in writeFileAtomic, while WriteLine
 * appends in place.
 */
#include "host/update/UGFileUtil.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "host/core/Md5.h"

namespace fern::host {

namespace fs = std::filesystem;

namespace {

void logFailure(const std::string& what, const std::error_code& ec) {
    Log::error(what + ": " + ec.message());
}

// A file-name pattern with '*' and '?', matched against one name.
bool matchPattern(std::string_view pattern, std::string_view name) {
    // star remembers the last '*' in the pattern, and mark the place in the name up to which that
    // '*' has swallowed characters.
    size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            // On a mismatch the last '*' takes one more character and matching resumes behind it.
            // With "a*c" and "abcc", the '*' first takes nothing, then "b", then "bc", and the
            // final "c" matches.
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    // Stars left over match nothing, so "abc*" accepts "abc"; any other rest, as in "ab?" against
    // "ab", makes the match fail.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// Appends paths relative to the starting folder, each parent directly before its children: "a",
// "a/b", "c". A folder that cannot be opened adds nothing.
void collectDirs(const fs::path& base, const std::string& prefix, bool deep, std::vector<std::string>& out) {
    std::error_code ec;
    std::vector<std::string> names;
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec)) names.push_back(it->path().filename().string());
    // The iterator promises no order, so sorting keeps the result the same on every platform.
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        out.push_back(prefix + name);
        if (deep) collectDirs(base / name, prefix + name + "/", deep, out);
    }
}

// The pattern filters files only; subfolders are entered whatever their name. A folder's own files
// come before those of its subfolders.
void collectFiles(const fs::path& base, const std::string& prefix, bool deep, const std::string& pattern,
                  std::vector<std::string>& out) {
    std::error_code ec;
    std::vector<std::string> files, dirs;
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (it->is_directory(ec))
            dirs.push_back(name);
        else if (pattern.empty() || matchPattern(pattern, name))
            files.push_back(name);
    }
    std::sort(files.begin(), files.end());
    std::sort(dirs.begin(), dirs.end());
    for (const auto& name : files)
        out.push_back(prefix + name);
    if (deep)
        for (const auto& name : dirs)
            collectFiles(base / name, prefix + name + "/", deep, pattern, out);
}

// Copies as much as it can: a failed file or subfolder makes the result false, but its siblings
// are still tried. Files already at the target are overwritten.
bool copyTree(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_directories(to, ec);
    if (ec) {
        logFailure("CopyDirectory: cannot create " + to.string(), ec);
        return false;
    }
    bool ok = true;
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path target = to / it->path().filename();
        if (it->is_directory(ec)) {
            // The recursive call stands left of &&, so it runs even after an earlier failure has
            // set ok to false.
            ok = copyTree(it->path(), target) && ok;
        } else {
            fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, ec);
            if (ec) {
                logFailure("CopyDirectory: cannot copy " + it->path().string(), ec);
                ok = false;
                ec.clear();
            }
        }
    }
    if (ec) {
        logFailure("CopyDirectory: cannot list " + from.string(), ec);
        return false;
    }
    return ok;
}

}  // namespace

// Looks at the text without touching the disk. Both slash kinds separate parts, and an empty text
// passes, so callers that need a file name test for that themselves.
bool UGFileUtil::staysInside(std::string_view relative) {
    if (relative.empty()) return true;
    if (relative.front() == '/' || relative.front() == '\\') return false;
    if (relative.size() > 1 && relative[1] == ':') return false;  // a drive letter
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = relative.size();
        // Whole parts are compared: "a/../b" fails at its second part, while "a..b" is an ordinary
        // name and passes.
        if (relative.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

bool UGFileUtil::ExistsFile(std::string fileName) {
    if (fileName.rfind("file://", 0) == 0) fileName.erase(0, 7);
    return ExitsFile(fileName);
}

bool UGFileUtil::ExitsFile(const std::string& fileName) {
    std::error_code ec;
    return fs::is_regular_file(fileName, ec);
}

bool UGFileUtil::ExitsDir(const std::string& dirName) {
    std::error_code ec;
    return fs::is_directory(dirName, ec);
}

// 0 stands for an empty file as well as for a missing or unreadable one, so it cannot serve as a
// test for existence.
int64_t UGFileUtil::FileSize(const std::string& fileName) {
    std::error_code ec;
    if (!fs::is_regular_file(fileName, ec)) return 0;
    const auto size = fs::file_size(fileName, ec);
    return ec ? 0 : static_cast<int64_t>(size);
}

void UGFileUtil::GetAllDirs(const std::string& basePath, std::vector<std::string>& result,
                            bool includeSubDir) {
    if (!ExitsDir(basePath)) return;
    collectDirs(basePath, "", includeSubDir, result);
}

void UGFileUtil::GetAllFiles(const std::string& basePath, bool inChildDir, const std::string& extList,
                             std::vector<std::string>& result) {
    if (!ExitsDir(basePath)) return;
    size_t start = 0;
    // extList holds patterns parted by '|', and each one gets its own pass: "*.lua|*.txt" lists
    // the lua files first, and a file that fits two patterns appears twice. An empty list still
    // runs once, with an empty pattern that accepts every file; a trailing '|' adds such a pass
    // too.
    do {
        size_t end = extList.find('|', start);
        if (end == std::string::npos) end = extList.size();
        collectFiles(basePath, "", inChildDir, extList.substr(start, end - start), result);
        start = end + 1;
    } while (start <= extList.size());
}

std::string UGFileUtil::md5Hex(const uint8_t* data, size_t size, bool upper) {
    return host::md5Hex(data, size, upper);
}

// The whole file is read into memory before hashing, which matters for large files.
std::string UGFileUtil::MD5EncryptFile(const std::string& fileName, bool upper) {
    std::string error;
    auto bytes = readFile(fileName, &error);
    if (!bytes) {
        Log::error("md5file() fail, error:" + error);
        return {};
    }
    return md5Hex(bytes->data(), bytes->size(), upper);
}

std::string UGFileUtil::MD5EncryptBytes(const std::vector<uint8_t>& b, bool upper) {
    return md5Hex(b.data(), b.size(), upper);
}

std::string UGFileUtil::MD5EncryptString(const std::string& str, bool upper) {
    // An empty text gives an empty result and no digest, unlike MD5EncryptBytes, which hashes an
    // empty vector too.
    if (str.empty()) return {};
    return md5Hex(reinterpret_cast<const uint8_t*>(str.data()), str.size(), upper);
}

// Cuts UTF-8 text by display width without splitting a complete character; code points from 255 up
// count as 2. For "a中b" and length 3 the width goes 1, then 3, and "a中" is returned. The width is
// tested before a character is added, so length 2 gives the same text. A length of 0 or less gives
// an empty text.
std::string UGFileUtil::GetStringForLen(const std::string& text, int length) {
    int width = 0;
    size_t i = 0;
    while (i < text.size() && width < length) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t size = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // A sequence cut off at the end of the text is taken as single bytes, so the loop does not
        // read past the end.
        if (i + size > text.size()) size = 1;
        uint32_t code = lead;
        if (size > 1) {
            // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for
            // three, 0x07 for four.
            code = lead & (0x7F >> size);
            for (size_t k = 1; k < size; ++k)
                code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        width += code >= 255 ? 2 : 1;
        i += size;
    }
    return text.substr(0, i);
}

bool UGFileUtil::CopyDirectory(const std::string& srcdir, const std::string& desdir) {
    if (!ExitsDir(srcdir)) return false;
    return copyTree(srcdir, desdir);
}

bool UGFileUtil::CopyFile(const std::string& srcDir, const std::string& desDir, const std::string& fileName) {
    if (!staysInside(fileName) || fileName.empty()) {
        Log::error("CopyFile: refused the file name \"" + fileName + "\" (it must stay inside the folders)");
        return false;
    }
    const fs::path target = fs::path(Combine(desDir, fileName));
    std::error_code ec;
    // fileName may contain subfolders, which are created here. An error at this step is not
    // reported by itself; it shows up when the copy fails.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    fs::copy_file(Combine(srcDir, fileName), target, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        logFailure("CopyFile: cannot copy " + fileName + " from " + srcDir + " to " + desDir, ec);
        return false;
    }
    return true;
}

std::string UGFileUtil::Combine(std::string basepath, std::string path) {
    std::replace(basepath.begin(), basepath.end(), '\\', '/');
    std::replace(path.begin(), path.end(), '\\', '/');
    if (!staysInside(path)) {
        Log::error("Combine: refused \"" + path + "\", it would leave " + basepath);
        return {};
    }
    while (!basepath.empty() && basepath.back() == '/')
        basepath.pop_back();
    size_t skip = 0;
    while (skip < path.size() && path[skip] == '/')
        ++skip;
    return basepath + "/" + path.substr(skip);
}

// Each part is checked on its own, and one refused part discards the whole result. Empty parts are
// skipped, so they add no double slash; unlike Combine, backslashes are kept.
std::string UGFileUtil::PathCombine(const std::string& root, const std::vector<std::string>& paths) {
    std::string out = root;
    for (const auto& part : paths) {
        if (part.empty()) continue;
        if (!staysInside(part)) {
            Log::error("PathCombine: refused \"" + part + "\", it would leave " + root);
            return {};
        }
        if (!out.empty() && out.back() != '/') out += '/';
        out += part;
    }
    return out;
}

bool UGFileUtil::CreateDir(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) logFailure("CreateDir: cannot create " + path, ec);
    // create_directories returns false for a folder that already exists, so the answer comes from
    // looking at the disk.
    return ExitsDir(path);
}

bool UGFileUtil::ReDreateDir(const std::string& path) {
    DeleteDir(path);
    return CreateDir(path);
}

bool UGFileUtil::DeleteDir(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        fs::remove_all(path, ec);
        if (ec) logFailure("DeleteDir: cannot delete " + path, ec);
    }
    return true;
}

// A rename does not copy data, so moving between different file systems fails and is reported.
bool UGFileUtil::MoveFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) {
        logFailure("MoveFile: cannot move " + from + " to " + to, ec);
        return false;
    }
    return true;
}

bool UGFileUtil::Rename(const std::string& path, const std::string& fromfile, const std::string& tofile) {
    const std::string from = Combine(path, fromfile);
    const std::string to = Combine(path, tofile);
    if (from.empty() || to.empty()) return false;
    return Rename(from, to);
}

bool UGFileUtil::Rename(const std::string& fromfile, const std::string& tofile) {
    // Equal names must be turned away before the next step, which would otherwise delete the
    // source as if it were an old target.
    if (!ExitsFile(fromfile) || fromfile == tofile) return false;
    if (ExitsFile(tofile) && !DeleteFile(tofile)) return false;
    return MoveFile(fromfile, tofile);
}

bool UGFileUtil::DeleteFile(const std::string& path) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone can still be
    // removed. A missing path counts as deleted.
    const auto status = fs::symlink_status(path, ec);
    if (ec || !fs::exists(status)) return true;
    // The usual runtime refuses to delete read-only files; the attribute is taken away first.
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ec);
    ec.clear();
    // remove returns false without an error when the file vanished in the meantime, which also
    // counts as success; hence both tests.
    if (!fs::remove(path, ec) && ec) {
        Log::error("DeleteFile: " + path + ": " + ec.message());
        return false;
    }
    return true;
}

// A line break is added to the text, so "abc" is stored as four bytes.
bool UGFileUtil::WriteString(const std::string& fileName, std::string_view data) {
    std::string text(data);
    text += '\n';
    return WriteBytes(fileName, std::vector<uint8_t>(text.begin(), text.end()));
}

bool UGFileUtil::WriteBytes(const std::string& fileName, const std::vector<uint8_t>& data) {
    std::string error;
    if (!writeFileAtomic(fileName, std::span<const uint8_t>(data.data(), data.size()), &error)) {
        Log::error("WriteBytes: " + error);
        return false;
    }
    return true;
}

bool UGFileUtil::WriteLine(const std::string& fileName, std::string_view data) {
    std::ofstream out(fileName, std::ios::binary | std::ios::app);
    out << data << '\n';
    // Flushing before the test brings out write errors that would otherwise stay hidden in the
    // stream's buffer. Binary mode keeps the line break a single byte on every platform.
    out.flush();
    if (!out) {
        Log::error("WriteLine: cannot append to " + fileName);
        return false;
    }
    return true;
}

std::string UGFileUtil::ReadString(const std::string& fileName) {
    // A missing file gives an empty text without a log line; a file that exists but cannot be read
    // is logged.
    if (!ExitsFile(fileName)) return {};
    std::string error;
    auto text = readTextFile(fileName, &error);
    if (!text) {
        Log::error("ReadString: " + error);
        return {};
    }
    return *text;
}

// Unlike ReadString, the optional lets a caller tell a failed read from an empty file.
std::optional<std::vector<uint8_t>> UGFileUtil::ReadBytes(const std::string& fileName) {
    if (!ExitsFile(fileName)) return std::nullopt;
    std::string error;
    auto bytes = readFile(fileName, &error);
    if (!bytes) Log::error("ReadBytes: " + error);
    return bytes;
}

}  // namespace fern::host
