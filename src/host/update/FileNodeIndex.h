#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace fern::host::Update_1_2 {

// The name index of a manifest's node list: open addressing over one flat array, each slot holding the name's
// hash, a view of the name and the node's place in the list. A lookup walks neighbouring slots comparing
// hashes and reads a name only when its hash matches, so its cost stays flat from a hundred nodes to the
// largest games' hundreds of thousands (a node-based hash map pays a cache miss per chain step there).
// Names are viewed, not copied: they belong to the nodes, which keep them unchanged while listed.
class FileNodeIndex {
public:
    static constexpr uint32_t npos = UINT32_MAX;

    void clear();
    void reserve(size_t count);
    // Indexes the name at place in the list; a name indexed before now maps to the new place.
    void put(std::string_view name, uint32_t place);
    // The place of the name, or npos.
    uint32_t find(std::string_view name) const;
    size_t size() const { return count_; }

private:
    struct Slot {
        uint64_t hash = 0;
        const char* name = nullptr;
        uint32_t length = 0;
        uint32_t place = npos;  // npos: empty
    };

    size_t slotOf(uint64_t hash, std::string_view name) const;
    void rehash(size_t capacity);

    std::vector<Slot> slots_;
    size_t count_ = 0;
};

}  // namespace fern::host::Update_1_2
