#include "engine/input/HandlerEntries.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fern {

namespace {

#if !defined(__GNUC__) || defined(_MSC_VER)
#error "handledEntries reads the Itanium C++ ABI's virtual tables (GCC and Clang)"
#endif

// A pointer to a virtual member function in the Itanium C++ ABI is {1 + the slot's byte offset in the virtual
// table, the this-adjustment}; ARM targets keep the offset plain and flag virtual calls in the adjustment's
// low bit instead. The slot read through the object's own table holds the final overrider (or a thunk to
// it), which is PointerHandler's own function exactly when the class does not override the entry.
template <class Member>
const void* finalOverrider(const PointerHandler& handler, Member member) {
    struct Representation {
        std::uintptr_t ptr;
        std::ptrdiff_t adj;
    } rep;
    static_assert(sizeof(Member) == sizeof(Representation));
    std::memcpy(&rep, &member, sizeof rep);
#if defined(__arm__) || defined(__aarch64__)
    std::uintptr_t slotOffset = rep.ptr;
    std::ptrdiff_t adjustment = rep.adj >> 1;
#else
    std::uintptr_t slotOffset = rep.ptr - 1;
    std::ptrdiff_t adjustment = rep.adj;
#endif
    const char* self = reinterpret_cast<const char*>(&handler) + adjustment;
    const char* table = nullptr;
    std::memcpy(&table, self, sizeof table);
    const void* function = nullptr;
    std::memcpy(&function, table + slotOffset, sizeof function);
    return function;
}

template <class Member>
bool overrides(const PointerHandler& handler, Member member) {
    static const PointerHandler plain{};
    return finalOverrider(handler, member) != finalOverrider(plain, member);
}

}  // namespace

uint16_t handledEntries(const PointerHandler& h) {
    uint16_t mask = 0;
    if (overrides(h, &PointerHandler::onPointerEnter)) mask |= kEnterEntry;
    if (overrides(h, &PointerHandler::onPointerExit)) mask |= kExitEntry;
    if (overrides(h, &PointerHandler::onPointerDown)) mask |= kDownEntry;
    if (overrides(h, &PointerHandler::onPointerUp)) mask |= kUpEntry;
    if (overrides(h, &PointerHandler::onPointerClick)) mask |= kClickEntry;
    if (overrides(h, &PointerHandler::onBeginDrag)) mask |= kBeginDragEntry;
    if (overrides(h, &PointerHandler::onDrag)) mask |= kDragEntry;
    if (overrides(h, &PointerHandler::onEndDrag)) mask |= kEndDragEntry;
    if (overrides(h, &PointerHandler::onCancel)) mask |= kCancelEntry;
    return mask;
}

}  // namespace fern
