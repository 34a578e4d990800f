#pragma once

#include <cstdint>

namespace fern::app {

// What the process holds now, read from /proc (Linux): the soak test's bounds on growth.
struct ProcessStats {
    std::int64_t openFiles = 0;   // entries of /proc/self/fd
    std::int64_t residentKB = 0;  // resident set size
};

ProcessStats readProcessStats();

}  // namespace fern::app
