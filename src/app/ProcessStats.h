#pragma once

#include <cstdint>

namespace fern::app {

// What the process holds now, read from /proc (Linux): the soak test's bounds on growth.
struct ProcessStats {
    std::int64_t openFiles = 0;   // entries of /proc/self/fd
    std::int64_t residentKB = 0;  // resident set size
};

ProcessStats readProcessStats();

// Built with AddressSanitizer: freed memory then waits in a quarantine (256 MB by default) before it is reused,
// so the resident size keeps growing for a long while without any leak and says nothing about one.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitized = true;
#else
inline constexpr bool kAddressSanitized = false;
#endif
#else
inline constexpr bool kAddressSanitized = false;
#endif

}  // namespace fern::app
