/*
 * Offers a C-style interface to strings, files, decompression and start-up settings. File calls
 * refuse names that climb out of the package, then map the rest to real paths below packageRoot().
 * That root comes from the paths stored by startEngine, which all calls share, or from the running
 * engine when none was given. The two decoding calls hand back malloc'ed buffers that the caller
 * releases with wnFreeCharPtr. Failures show as -1, false or null rather than as exceptions of the
 * filesystem queries.
 */
#include "native/Wicket.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "native/EncodedText.h"

#ifndef FERN_BUILD_VERSION
#define FERN_BUILD_VERSION "dev"
#endif

namespace fern::native {

// Belongs to the caller from wnNewCppString until wnDelCppString. A pointer from wnCStrCppString
// holds only until the string is next changed or deleted.
struct WnCppString {
    std::string bytes;
};

namespace {

constexpr int32_t kMaxSize = std::numeric_limits<int32_t>::max();
constexpr size_t kMaxInflated = 512u * 1024u * 1024u;

// An empty path means that none was given.
struct EngineState {
    std::string packagePath;
    std::string writablePath;
};
EngineState& engineState() {
    static EngineState state;
    return state;
}

// A package name, a relative name or a plain path, mapped to the file that holds it.
std::filesystem::path resolve(std::string_view name) {
    constexpr std::string_view kJar = "jar:file://";
    if (name.starts_with(kJar)) {
        size_t bang = name.find("!/");
        std::string_view inner = bang == std::string_view::npos ? std::string_view{} : name.substr(bang + 2);
        if (inner.starts_with("assets/")) inner.remove_prefix(7);
        return std::filesystem::path(packageRoot()) / inner;
    }
    std::filesystem::path p(name);
    if (p.is_absolute()) return p;
    return std::filesystem::path(packageRoot()) / p;
}

// A package name that climbs out of the package ("../") is refused rather than read.
bool escapesPackage(std::string_view name) {
    std::filesystem::path p(name);
    if (p.is_absolute() && !name.starts_with("jar:")) return false;
    // Whole path parts are compared, so "a..b" passes while "x/../y" is refused even though it
    // would stay inside.
    for (const auto& part : p)
        if (part == "..") return true;
    return false;
}

uint8_t* copyOut(const uint8_t* data, size_t size) {
    // At least one byte is requested so that null means only a failed allocation, even for empty
    // data. It must be malloc because wnFreeCharPtr uses free.
    auto* out = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (out && size) std::memcpy(out, data, size);
    return out;
}

}  // namespace

WnCppString* wnNewCppString() {
    return new WnCppString();
}

void wnDelCppString(WnCppString* s) {
    delete s;
}

const char* wnCStrCppString(const WnCppString* s) {
    return s ? s->bytes.c_str() : nullptr;
}

int32_t wnLenCppString(const WnCppString* s) {
    if (!s) return -1;
    return static_cast<int32_t>(std::min<size_t>(s->bytes.size(), kMaxSize));
}

int32_t wnSetCppString(WnCppString* s, const char* text) {
    if (!s) return -1;
    // Copying stops at the first zero byte, and null empties the string.
    s->bytes = text ? text : "";
    return wnLenCppString(s);
}

int32_t wnReadFileContent(WnCppString* s, const char* fileName) {
    if (!s) return -1;
    s->bytes.clear();
    // This also rejects a null or climbing name, so resolve below gets a checked one.
    int32_t size = wnGetFileSize(fileName);
    if (size < 0) return -1;
    std::ifstream in(resolve(fileName), std::ios::binary);
    if (!in) return -1;
    s->bytes.resize(static_cast<size_t>(size));
    in.read(s->bytes.data(), size);
    // A file that shrank after its size was taken gives a short read; the partial text is dropped.
    if (in.gcount() != size) {
        s->bytes.clear();
        return -1;
    }
    return size;
}

int32_t wnGetFileSize(const char* fileName) {
    if (!fileName || escapesPackage(fileName)) return -1;
    std::error_code ec;
    std::filesystem::path p = resolve(fileName);
    if (!std::filesystem::is_regular_file(p, ec)) return -1;
    auto size = std::filesystem::file_size(p, ec);
    if (ec || size > static_cast<uintmax_t>(kMaxSize)) return -1;
    return static_cast<int32_t>(size);
}

bool wnIsAbsolutePath(const char* path) {
    return path && (path[0] == '/' || std::string_view(path).starts_with("jar:file://"));
}

bool wnIsFileExist(const char* fileName) {
    if (!fileName || escapesPackage(fileName)) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(resolve(fileName), ec);
}

bool wnIsDirectoryExist(const char* path) {
    if (!path || escapesPackage(path)) return false;
    std::error_code ec;
    return std::filesystem::is_directory(resolve(path), ec);
}

int32_t wnInflate(const uint8_t* data, int32_t length, uint8_t** out) {
    if (!out) return -1;
    *out = nullptr;
    if (!data || length <= 0) return -1;
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return -1;  // 15 + 32: zlib or gzip header, told apart by zlib
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = static_cast<uInt>(length);
    // Starts at four times the input, at least 256 bytes, and doubles when full: 100 bytes of
    // input give 400, then 800, then 1600.
    std::vector<uint8_t> buffer(std::max<size_t>(static_cast<size_t>(length) * 4, 256));
    int rc = Z_OK;
    while (rc == Z_OK) {
        if (zs.total_out == buffer.size()) {
            // Leaving here keeps rc at Z_OK, so the check after the loop turns output that fills
            // the limit without ending into -1.
            if (buffer.size() >= kMaxInflated) break;
            buffer.resize(std::min(buffer.size() * 2, kMaxInflated));
        }
        // Recomputed on each pass because resize may move the buffer.
        zs.next_out = buffer.data() + zs.total_out;
        zs.avail_out = static_cast<uInt>(buffer.size() - zs.total_out);
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;  // truncated stream
        if (rc == Z_BUF_ERROR) rc = Z_OK;
    }
    size_t produced = zs.total_out;
    inflateEnd(&zs);
    if (rc != Z_STREAM_END || produced > static_cast<size_t>(kMaxSize)) return -1;
    *out = copyOut(buffer.data(), produced);
    return *out ? static_cast<int32_t>(produced) : -1;
}

int32_t wnDecodeData(const uint8_t* data, int32_t length, uint8_t** out) {
    if (!out) return -1;
    *out = nullptr;
    // Length 0 goes on to decode, which rejects it as shorter than the header, so that case is
    // logged while these are silent.
    if (!data || length < 0) return -1;
    std::string error;
    auto plain = encoded_text::decode({data, static_cast<size_t>(length)}, &error);
    if (!plain) {
        Log::warning("wnDecodeData: " + error);
        return -1;
    }
    *out = copyOut(plain->data(), plain->size());
    return *out ? static_cast<int32_t>(plain->size()) : -1;
}

void wnFreeCharPtr(void* ptr) {
    std::free(ptr);
}

void wnExit(int32_t code) {
    std::exit(code);
}

int32_t wnGetBuildVersion(const char** out) {
    // Static storage keeps the returned pointer valid after the call; the caller must not free it.
    static constexpr char kVersion[] = FERN_BUILD_VERSION;
    if (out) *out = kVersion;
    // The terminating zero is not counted: "dev" gives 3.
    return static_cast<int32_t>(sizeof(kVersion) - 1);
}

bool startEngine(lua_State* L, const char* packagePath, const char* writablePath) {
    if (!L) {
        Log::error("wicket startEngine: no Lua state");
        return false;
    }
    EngineState& state = engineState();
    state.packagePath = packagePath ? packagePath : "";
    state.writablePath = writablePath ? writablePath : "";
    // A missing writable path is filled in once, here. A missing package path stays empty, so
    // packageRoot() asks the engine at each call.
    if (state.writablePath.empty())
        if (Engine* engine = Engine::current())
            state.writablePath = engine->application().persistentDataPath();
    Log::info("wicket started, package folder: " + packageRoot());
    return true;
}

std::string packageRoot() {
    const EngineState& state = engineState();
    if (!state.packagePath.empty()) return state.packagePath;
    if (Engine* engine = Engine::current()) return engine->application().streamingAssetsPath();
    return ".";
}

void resetEngineForTests() {
    // With both paths empty again, packageRoot() returns to its fallbacks: the engine's folder,
    // then ".".
    engineState() = {};
}

}  // namespace fern::native
