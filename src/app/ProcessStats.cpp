/*
 * Counts the process's open file descriptors and reads its resident memory from Linux's /proc,
 * afresh on every call.
 */
#include "app/ProcessStats.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

namespace fern::app {

ProcessStats readProcessStats() {
    ProcessStats stats;
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec))
        ++stats.openFiles;
    --stats.openFiles;  // the listing's own handle
    std::ifstream statm("/proc/self/statm");
    std::int64_t pages = 0, resident = 0;
    // The second statm field counts pages: with 4096-byte pages, 500 of them give 500 * 4 = 2000
    // KB.
    if (statm >> pages >> resident) stats.residentKB = resident * (::sysconf(_SC_PAGESIZE) / 1024);
    return stats;
}

}  // namespace fern::app
