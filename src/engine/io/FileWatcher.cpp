/*
 * Reports written files by draining a non-blocking inotify descriptor. Each watched folder's
 * descriptor maps to its path, and poll() joins that path with the name in an event to rebuild the
 * full one. Folders that appear during a poll are watched and searched on the spot, and duplicates
 * are removed before the list is returned.
 */
#include "engine/io/FileWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace fern {

namespace {

// IN_CREATE is needed for new folders; poll() ignores it for files, which count once they are
// closed or moved in.
constexpr uint32_t kFolderEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE;

}  // namespace

FileWatcher::FileWatcher(const std::vector<std::filesystem::path>& roots) {
    // Without IN_NONBLOCK the read loop in poll() would stall once the queue is empty.
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
        error_ = std::string("inotify: ") + std::strerror(errno);
        return;
    }
    for (const auto& root : roots) watchTree(root);
}

FileWatcher::~FileWatcher() {
    if (fd_ >= 0) close(fd_);
}

void FileWatcher::watchFolder(const std::filesystem::path& folder) {
    int wd = inotify_add_watch(fd_, folder.c_str(), kFolderEvents | IN_ONLYDIR);
    if (wd < 0) {
        error_ = "cannot watch " + folder.string() + ": " + std::strerror(errno);
        return;
    }
    // inotify returns the same descriptor for a folder it already watches, so watching it again
    // replaces the entry.
    folders_[wd] = folder;
}

void FileWatcher::watchTree(const std::filesystem::path& root) {
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) return;
    watchFolder(root);
    for (auto it = std::filesystem::recursive_directory_iterator(
             root, std::filesystem::directory_options::skip_permission_denied, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec) && !it->is_symlink(ec)) watchFolder(it->path());
    }
}

std::vector<std::filesystem::path> FileWatcher::poll() {
    std::vector<std::filesystem::path> changed;
    if (fd_ < 0) return changed;
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        ssize_t got = read(fd_, buffer, sizeof buffer);
        if (got <= 0) break;  // EAGAIN: nothing more for now
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Records vary in length, as the padded name follows the header. Stepping on before
            // the checks below lets each `continue` reach the next record.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            auto folder = folders_.find(event->wd);
            // An event without a name concerns the watched folder itself, not an entry in it.
            if (folder == folders_.end() || event->len == 0) continue;
            std::filesystem::path path = folder->second / event->name;
            if (event->mask & IN_ISDIR) {
                // A new folder may already hold files written before its watch existed.
                if (event->mask & (IN_CREATE | IN_MOVED_TO)) {
                    // Watch first, then list: a file written in between may show up twice, which
                    // the pass at the end removes, whereas the reverse order could miss it.
                    watchTree(path);
                    std::error_code ec;
                    for (auto it = std::filesystem::recursive_directory_iterator(path, ec);
                         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
                        if (it->is_regular_file(ec)) changed.push_back(it->path());
                }
                continue;
            }
            if (event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) changed.push_back(path);
        }
    }
    std::vector<std::filesystem::path> unique;
    // Keeps first-seen order: a, b, a becomes a, b.
    for (auto& path : changed)
        if (std::find(unique.begin(), unique.end(), path) == unique.end()) unique.push_back(std::move(path));
    return unique;
}

}  // namespace fern
