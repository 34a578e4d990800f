/*
 * Maps names to list places by linear probing over an array whose size is a power of two. Both put
 * and find go through slotOf, which stops at a match or an empty slot; put grows the array
 * beforehand so that an empty slot remains.
 */
#include "host/update/FileNodeIndex.h"

#include <cstring>
#include <functional>

namespace fern::host::Update_1_2 {

namespace {

uint64_t hashOf(std::string_view name) {
    return std::hash<std::string_view>{}(name);
}

// At most half the slots are used, so probe runs stay short.
size_t capacityFor(size_t count) {
    // The doubling keeps a power of two, which slotOf's mask needs: 9 names ask for 18 slots and
    // get 32.
    size_t capacity = 16;
    while (capacity < count * 2) capacity *= 2;
    return capacity;
}

}  // namespace

void FileNodeIndex::clear() {
    slots_.clear();
    count_ = 0;
}

void FileNodeIndex::reserve(size_t count) {
    if (capacityFor(count) > slots_.size()) rehash(capacityFor(count));
}

// Must not be called on an empty array, where the mask would wrap; find checks this first and put
// grows the array.
size_t FileNodeIndex::slotOf(uint64_t hash, std::string_view name) const {
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.place == npos) return i;
        if (s.hash == hash && s.length == name.size() && std::memcmp(s.name, name.data(), name.size()) == 0)
            return i;
    }
}

void FileNodeIndex::put(std::string_view name, uint32_t place) {
    // npos marks an empty slot, so it cannot be stored as a place.
    if (place == npos) return;
    if ((count_ + 1) * 2 > slots_.size()) rehash(capacityFor(count_ + 1));
    uint64_t hash = hashOf(name);
    Slot& slot = slots_[slotOf(hash, name)];
    if (slot.place == npos) ++count_;
    slot = Slot{hash, name.data(), static_cast<uint32_t>(name.size()), place};
}

uint32_t FileNodeIndex::find(std::string_view name) const {
    if (slots_.empty()) return npos;
    return slots_[slotOf(hashOf(name), name)].place;
}

void FileNodeIndex::rehash(size_t capacity) {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(capacity, Slot{});
    for (const Slot& s : old) {
        if (s.place == npos) continue;
        // Reuses the stored hash; names are already distinct, so count_ stays unchanged.
        slots_[slotOf(s.hash, std::string_view(s.name, s.length))] = s;
    }
}

}  // namespace fern::host::Update_1_2
