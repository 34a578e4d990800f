#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "host/update/FileNodeIndex.h"

namespace fern::host {
class BitRecover;
}

namespace fern::host::Update_1_2 {

// The files manifest: every resource file of one resource version with its content hash, size, whether the
// game needs it before it starts, and where its current copy is. The same bytes are packed into the
// application, kept in the writable folder and published on the resource server under the manifest's hash.
//
// Nodes are shared: the update flow and the background download hold nodes of the current manifest and change
// their positions in place, and a merge moves announced nodes into the current manifest.
//
// A node name is a path below the resource root, and files are stored under it in the writable folder. A name
// that could reach outside that folder (absolute, with a drive, a backslash or a ".." part) is refused when a
// manifest is read or a node is added: the file counts as missing and never becomes a path.
class FilesConfig {
public:
    // The game calls it "_FileNode"; C++ reserves names that start with an underscore and a capital letter.
    struct FileNode {
        std::string fileName;
        std::string hash;
        std::int64_t size = 0;
        std::uint8_t requireType = 0;
        std::uint8_t position = 0;
        std::int32_t property = -1;

        // The server's name of the file: fileName + "_" + hash.
        std::string HashFileName() const { return fileName + "_" + hash; }
        nlohmann::json toJson() const;
    };
    using NodePtr = std::shared_ptr<FileNode>;

    static constexpr std::int32_t VERSION = 2;

    FilesConfig() = default;
    FilesConfig(std::string t, bool luaAB);

    std::int32_t formatVersion = VERSION;
    std::string timeString;
    std::string platform;
    std::string appversion;
    std::string hash;
    bool luaAB = false;
    std::int32_t version = -1;
    std::int64_t size = 0;
    std::vector<NodePtr> list;

    // Writes the layout. Throws BitRecoverError for a text longer than the codec's string limit.
    void write(BitRecover& br) const;
    std::vector<std::uint8_t> toBytes() const;
    // Reads the layout from a reading session and returns whether the trailer repeats `hash`. A malformed
    // manifest (truncated, a negative node count) throws BitRecoverError and leaves this manifest as it was;
    // a complete one replaces every field, also when its trailer does not match.
    bool read(BitRecover& br);

    // The whole decode without exceptions: null with the reason in `error` when the bytes are malformed, or
    // when `requireTrailer` and the trailer does not repeat the hash.
    static std::unique_ptr<FilesConfig> FromBytes(std::span<const std::uint8_t> bytes, bool requireTrailer,
                                                  std::string* error = nullptr);
    // Reads a manifest file; null (with the reason) when it is missing, unreadable or malformed.
    static std::unique_ptr<FilesConfig> LoadFile(const std::filesystem::path& path, bool requireTrailer,
                                                 std::string* error = nullptr);
    // Replaces the file atomically (temporary file in the same folder, flush, rename): a crash at any moment
    // leaves the old manifest or the new one. False (with the reason) when it cannot be encoded or written;
    // the old file then stays.
    bool SaveFile(const std::filesystem::path& path, std::string* error = nullptr) const;

    void CopyBaseInfo(const FilesConfig& other);
    void InitFilesDict();
    bool hasFilesDict() const { return m_filesDictBuilt; }
    FileNode* GetFileNodeByName(std::string_view fileName) const;
    NodePtr GetFileNodePtrByName(std::string_view fileName) const;
    FileNode* getFileNode(std::string_view name) const;
    bool exitsFile(const FileNode& node) const;
    bool haveFile(const FileNode& node) const;
    // Appends (and keeps a built index current). A node whose name is not a safe file name is refused: false
    // and an error in the log.
    bool addFile(NodePtr node);
    bool ResourceFull() const;
    // Appends every node at position 2 to `ret`; true when `ret` ends up empty.
    bool ResourceFull(std::vector<NodePtr>& ret) const;
    std::string configHash() const;

    std::string HashFileName() const { return hash; }
    std::string HashBytesName() const { return HashBytesName(hash); }
    static std::string HashBytesName(const std::string& hash) { return hash + ".bytes"; }
    std::string HashJsonName() const { return hash + ".json"; }

    void LogConfig(std::string_view msg) const;
    // The readable rendering: the base fields and "list" with one object per node.
    nlohmann::json toJson() const;

    // Whether a node name stays inside the folder it is joined to: relative, not empty, no "..", "." or empty
    // part, no backslash, no drive or other colon, no control character.
    static bool SafeFileName(std::string_view name);
    // Whether a node may be read, stored or downloaded at all: a safe name that is not one of the host's own
    // files in the writable folder (the prefs database, the manifests, the log, temporary and crash files).
    static bool StorableFileName(std::string_view name);

private:
    FileNodeIndex m_filesDict;  // node names to their place in list
    bool m_filesDictBuilt = false;
};

}  // namespace fern::host::Update_1_2
