/*
 * Holds a file manifest and converts it to and from bytes: base information, a node list, then the
 * hash repeated as a trailer. Nodes that arrive through read or addFile must pass
 * StorableFileName, otherwise they are logged and left out. The list is the authority, and
 * m_filesDict is an optional index of places in it. InitFilesDict builds that index, addFile
 * extends it and read drops it, after which lookups scan the list until it is built again.
 */
#include "host/update/FilesConfig.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "engine/core/AsciiCase.h"
#include "engine/core/Log.h"
#include "host/update/BitRecover.h"
#include "host/update/HostOwnedFiles.h"
#include "host/update/UGFileUtil.h"

namespace fern::host::Update_1_2 {

namespace {

// Bytes of the smallest node: two empty strings, the size, the two bytes and the property.
constexpr size_t kMinNodeBytes = 2 + 2 + 8 + 1 + 1 + 4;

// Called only after StorableFileName has failed, so a name that passes SafeFileName must have been
// refused as host-owned.
void refuse(std::string_view name, std::string_view where) {
    const char* why = FilesConfig::SafeFileName(name) ? "it names one of the host's own files"
                                                      : "its name could leave the writable folder";
    Log::error(std::string(where) + ": refused the file node \"" + std::string(name) + "\": " + why +
               "; the file counts as missing");
}

}  // namespace

FilesConfig::FilesConfig(std::string t, bool luaAB_) : platform(std::move(t)), luaAB(luaAB_) {}

// Accepts only relative, "/" separated names in which no part is empty, "." or "..". For "a//b"
// the second part runs from 2 to 2, is empty, and the name is refused.
bool FilesConfig::SafeFileName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    // The cast matters where char is signed: UTF-8 bytes above 0x7F would otherwise be negative
    // and be refused as control characters.
    for (char c : name)
        if (c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    size_t start = 0;
    // The bound is inclusive so that a trailing slash is caught: in "a/" the second pass starts at
    // 2, the size, and finds an empty part.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return UGFileUtil::staysInside(name);
}

bool FilesConfig::StorableFileName(std::string_view name) {
    return SafeFileName(name) && !IsHostOwnedFile(name);
}

// The field order and types are the format, and read must take them back in the same order. The
// VERSION constant is written, not the formatVersion that was read.
void FilesConfig::write(BitRecover& br) const {
    br.addBytes(VERSION);
    br.addBytes(std::string_view(timeString));
    br.addBytes(std::string_view(platform));
    br.addBytes(std::string_view(appversion));
    br.addBytes(std::string_view(hash));
    br.addBytes(luaAB);
    br.addBytes(version);
    br.addBytes(size);
    // Cast so that the count goes out as the 32-bit value read takes back with getInt.
    br.addBytes(static_cast<std::int32_t>(list.size()));
    for (const NodePtr& node : list) {
        br.addBytes(std::string_view(node->fileName));
        br.addBytes(std::string_view(node->hash));
        br.addBytes(node->size);
        br.addBytes(node->requireType);
        br.addBytes(node->position);
        br.addBytes(node->property);
    }
    br.addBytes(std::string_view(hash));
}

std::vector<std::uint8_t> FilesConfig::toBytes() const {
    BitRecover br;
    br.StartBytes();
    try {
        write(br);
    } catch (...) {
        // The writer is closed on failure too, since EndBytes is then never reached.
        br.Close();
        throw;
    }
    return br.EndBytes();
}

// Returns whether the trailer repeats the hash. The new contents are in place even when it returns
// false; only a thrown error leaves this object unchanged.
bool FilesConfig::read(BitRecover& br) {
    // Everything is decoded into locals first, so a malformed manifest changes nothing.
    FilesConfig next;
    next.formatVersion = br.getInt();
    next.timeString = br.getString();
    next.platform = br.getString();
    next.appversion = br.getString();
    next.hash = br.getString();
    next.luaAB = br.getBoolean();
    next.version = br.getInt();
    next.size = br.getLong();
    const std::int32_t count = br.getInt();
    if (count < 0) throw BitRecoverError("FilesConfig.read: negative node count " + std::to_string(count));
    // The count comes from the input, so the reservation is capped by what the remaining bytes
    // could hold at 18 per node: a count of 1,000,000 with 180 bytes left reserves 10.
    next.list.reserve(std::min<size_t>(static_cast<size_t>(count), br.remaining() / kMinNodeBytes));
    for (std::int32_t i = 0; i < count; ++i) {
        auto node = std::make_shared<FileNode>();
        node->fileName = br.getString();
        node->hash = br.getString();
        node->size = br.getLong();
        node->requireType = br.getByte();
        node->position = br.getByte();
        node->property = br.getInt();
        // Checked only after all six fields are read, so skipping a node leaves the reader at the
        // start of the next one.
        if (!StorableFileName(node->fileName)) {
            refuse(node->fileName, "FilesConfig.read");
            continue;
        }
        next.list.push_back(std::move(node));
    }
    const std::string trailer = br.getString();

    // Set separately because CopyBaseInfo does not cover it.
    formatVersion = next.formatVersion;
    CopyBaseInfo(next);
    list = std::move(next.list);
    // The index holds places in the replaced list and views of its nodes' names, so it cannot be
    // kept.
    m_filesDict.clear();
    m_filesDictBuilt = false;
    return trailer == hash;
}

// Turns a BitRecoverError into a null result with a message in error, if given. Without
// requireTrailer, a manifest whose trailer differs from its hash is still returned.
std::unique_ptr<FilesConfig> FilesConfig::FromBytes(std::span<const std::uint8_t> bytes, bool requireTrailer,
                                                    std::string* error) {
    auto fail = [&](std::string why) -> std::unique_ptr<FilesConfig> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (bytes.empty()) return fail("the manifest is empty");
    auto config = std::make_unique<FilesConfig>();
    BitRecover br;
    br.StartRead(bytes);
    bool trailerOk = false;
    try {
        trailerOk = config->read(br);
    } catch (const BitRecoverError& e) {
        br.Close();
        return fail(std::string("the manifest is malformed: ") + e.what());
    }
    br.EndRead();
    if (requireTrailer && !trailerOk) return fail("the manifest's trailer does not repeat its hash");
    return config;
}

// Copies neither the node list nor formatVersion, so an index over the list stays valid.
void FilesConfig::CopyBaseInfo(const FilesConfig& other) {
    timeString = other.timeString;
    platform = other.platform;
    appversion = other.appversion;
    hash = other.hash;
    luaAB = other.luaAB;
    version = other.version;
    size = other.size;
}

// Call again after changing the list other than through addFile or read. When a name occurs twice
// the index keeps the last place, whereas a scan returns the first.
void FilesConfig::InitFilesDict() {
    m_filesDict.clear();
    m_filesDict.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        m_filesDict.put(list[i]->fileName, static_cast<uint32_t>(i));
    m_filesDictBuilt = true;
}

FilesConfig::NodePtr FilesConfig::GetFileNodePtrByName(std::string_view fileName) const {
    if (m_filesDictBuilt) {
        uint32_t place = m_filesDict.find(fileName);
        // npos is the largest 32-bit value, so this one comparison covers a name that was not
        // found as well as a place beyond the list.
        return place < list.size() ? list[place] : nullptr;
    }
    for (const NodePtr& node : list)
        if (node->fileName == fileName) return node;
    return nullptr;
}

FilesConfig::FileNode* FilesConfig::GetFileNodeByName(std::string_view fileName) const {
    return GetFileNodePtrByName(fileName).get();
}

// Scans the list even when the index is built, so it returns the first node with the name.
FilesConfig::FileNode* FilesConfig::getFileNode(std::string_view name) const {
    for (const NodePtr& node : list)
        if (node->fileName == name) return node.get();
    return nullptr;
}

bool FilesConfig::exitsFile(const FileNode& node) const {
    return GetFileNodeByName(node.fileName) != nullptr;
}

// With the index, the one node found must have exactly the same hash text. Without it, every node
// of that name is tried and the hashes are compared ignoring ASCII case.
bool FilesConfig::haveFile(const FileNode& node) const {
    if (m_filesDictBuilt) {
        const FileNode* found = GetFileNodeByName(node.fileName);
        return found && found->hash == node.hash;
    }
    const std::string wanted = asciiLower(node.hash);
    for (const NodePtr& n : list)
        if (n->fileName == node.fileName && asciiLower(n->hash) == wanted) return true;
    return false;
}

bool FilesConfig::addFile(NodePtr node) {
    if (!node) return false;
    if (!StorableFileName(node->fileName)) {
        refuse(node->fileName, "FilesConfig.addFile");
        return false;
    }
    list.push_back(std::move(node));
    // Uses the name inside the listed node, because the index keeps a view of it and the parameter
    // has been moved from.
    if (m_filesDictBuilt) m_filesDict.put(list.back()->fileName, static_cast<uint32_t>(list.size() - 1));
    return true;
}

bool FilesConfig::ResourceFull() const {
    return std::none_of(list.begin(), list.end(), [](const NodePtr& n) { return n->position == 2; });
}

// Appends to ret without clearing it and judges by whether ret is empty, so pass an empty vector.
bool FilesConfig::ResourceFull(std::vector<NodePtr>& ret) const {
    for (const NodePtr& node : list)
        if (node->position == 2) ret.push_back(node);
    return ret.empty();
}

// Digests the node hashes joined in list order, so the same nodes in another order generally give
// another result; names and sizes play no part.
std::string FilesConfig::configHash() const {
    std::string joined;
    for (const NodePtr& node : list)
        joined += node->hash;
    return UGFileUtil::MD5EncryptString(joined, false);
}

}  // namespace fern::host::Update_1_2
