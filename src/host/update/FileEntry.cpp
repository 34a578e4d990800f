/*
 * Reads a file's birth time, falling back to its modification time, and converts it to 100 ns
 * ticks.
 */
#include "host/update/FileEntry.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace fern::host::GameCore {

namespace {

// Seconds from 1601-01-01 to 1970-01-01, in 100 ns units.
constexpr int64_t kEpochOffset = 116444736000000000LL;

int64_t fileTime(int64_t seconds, int64_t nanoseconds) {
    // A second is 10,000,000 ticks and a remainder under 100 ns is dropped: 1 s and 250 ns gives
    // the offset plus 10,000,002.
    return kEpochOffset + seconds * 10'000'000LL + nanoseconds / 100;
}

}  // namespace

int64_t FileEntry::creationTime(const std::string& path) {
#ifdef STATX_BTIME
    struct statx sx {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &sx) == 0) {
        // The returned mask tells whether the file system supplied a birth time.
        if (sx.stx_mask & STATX_BTIME) return fileTime(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec);
        return fileTime(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
    }
    return 0;
#else
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return 0;
    return fileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
#endif
}

}  // namespace fern::host::GameCore
