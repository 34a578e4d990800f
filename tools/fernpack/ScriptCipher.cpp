/*
 * Turns plain scripts into enciphered one-line files, one at a time. The folder case collects and
 * sorts the .lua paths first, then sends each through the same per-file step as a lone script.
 * Both share the caller's `written` and `skipped` lists, which grow as files finish, so after a
 * failure they still name what was done before it.
 */
#include "ScriptCipher.h"

#include <algorithm>
#include <optional>

#include "engine/io/Files.h"
#include "host/update/Crypto.h"

namespace fern::tools {

namespace {

namespace fs = std::filesystem;

bool encryptOne(const fs::path& src, const fs::path& dst, const std::string& password, const std::string& iv,
                std::vector<fs::path>& written, std::vector<fs::path>& skipped, std::string& error) {
    std::optional<std::string> text = readTextFile(src, &error);
    if (!text) return false;
    // Success without output: nothing is created at `dst`, and the caller learns of it only
    // through `skipped`.
    if (text->empty()) {
        skipped.push_back(src);
        return true;
    }
    std::string line;
    try {
        line = host::Crypto::AESEncrypt(*text, iv, password);
    } catch (const std::exception& e) {
        error = "cannot encipher " + src.string() + ": " + e.what();
        return false;
    }
    // The host's text writer ends the file with a line end.
    line += '\n';
    if (dst.has_parent_path() && !ensureDirectory(dst.parent_path(), &error)) return false;
    if (!writeFileAtomic(dst, line, &error)) return false;
    written.push_back(dst);
    return true;
}

}  // namespace

bool encryptLua(const fs::path& src, const fs::path& dst, const std::string& password, const std::string& iv,
                std::vector<fs::path>& written, std::vector<fs::path>& skipped, std::string& error) {
    std::error_code ec;
    // With `ec` passed, a missing path counts as no folder instead of throwing, so it fails later,
    // at the read.
    if (!fs::is_directory(src, ec)) return encryptOne(src, dst, password, iv, written, skipped, error);
    if (fs::exists(dst, ec) && !fs::is_directory(dst, ec)) {
        error = "the target " + dst.string() + " of a script folder must be a folder";
        return false;
    }
    std::vector<fs::path> scripts;
    for (fs::recursive_directory_iterator it(src, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".lua") scripts.push_back(it->path());
    // An iteration error also ends the loop, so without this check a partial list would pass as
    // complete.
    if (ec) {
        error = "cannot list " + src.string() + ": " + ec.message();
        return false;
    }
    if (scripts.empty()) {
        error = src.string() + " holds no .lua script";
        return false;
    }
    // Directory order is unspecified; sorting makes the lists and the first failure repeatable.
    std::sort(scripts.begin(), scripts.end());
    // For src "lua" and dst "out", "lua/ui/a.lua" becomes "out/ui/a.lua".
    for (const fs::path& script : scripts)
        if (!encryptOne(script, dst / script.lexically_relative(src), password, iv, written, skipped, error))
            return false;
    return true;
}

}  // namespace fern::tools
