/*
 * Reads whole files, and replaces files by way of a temporary neighbour that is renamed over the
 * target once complete. AtomicFileWriter runs open() or openResumable(), then write() as often as
 * needed, then commit(); its state is a descriptor plus the temporary name, and abandon() releases
 * both after a failure. writeFileAtomic runs that sequence in one call. The temporary name carries
 * the process id, which removeStaleTemporaries later reads back to tell leftovers from files still
 * being written.
 */
#include "engine/io/Files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace fern {

namespace {

// Takes the errno value as an argument, so it is read before the string building here can change
// it.
void setError(std::string* error, std::string_view what, const std::filesystem::path& path, int err) {
    if (!error) return;
    *error = std::string(what) + " " + path.string() + ": " + std::strerror(err);
}

// Closes on every path out of a function; close errors that matter are checked explicitly before release.
class Fd {
public:
    // Takes ownership of the descriptor. A negative one, from a failed open, is accepted and never
    // closed.
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Hands the descriptor to the caller, who must close it; the destructor then finds -1 and does
    // nothing.
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// Works for both byte vectors and strings, as it needs just reserve() and insert(). After a
// failure `out` may hold the part read so far, and the callers discard it.
template <typename Out>
bool readAll(const std::filesystem::path& path, Out& out, std::string* error) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        setError(error, "cannot open", path, errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        setError(error, "cannot stat", path, errno);
        return false;
    }
    // Opening a folder read-only succeeds, so it is turned away here with a plain reason.
    if (S_ISDIR(st.st_mode)) {
        setError(error, "cannot read", path, EISDIR);
        return false;
    }
    // The size is only a hint: files that grow or report no size (pipes, /proc) are read to their end.
    if (S_ISREG(st.st_mode) && st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            // A signal interrupted the call before anything was read, so the same read is simply
            // repeated.
            if (errno == EINTR) continue;
            setError(error, "cannot read", path, errno);
            return false;
        }
        if (n == 0) break;
        out.insert(out.end(), buffer, buffer + n);
    }
    return true;
}

// write() may take fewer bytes than offered. Of 100 bytes it may take 60; the loop then offers the
// remaining 40 from data + 60. On false, errno still holds the reason for the caller.
bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

constexpr std::string_view kTemporaryMark = ".tmp-";

// ".<target>.tmp-<pid>-<n>"
std::filesystem::path temporaryName(const std::filesystem::path& target) {
    // Keeps names apart within the process, also between threads, while the process id keeps
    // processes apart. The first name for "save.dat" in process 4321 is ".save.dat.tmp-4321-0".
    static std::atomic<unsigned> counter{0};
    std::string name = "." + target.filename().string() + std::string(kTemporaryMark) +
                       std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    // The same folder as the target, because rename() cannot move a file between file systems.
    return target.parent_path() / name;
}

// The writing process of a temporary file name; 0 when the name is not one.
pid_t temporaryWriter(std::string_view name) {
    if (name.size() < 2 || name.front() != '.') return 0;
    // Searched from the end, since the target's own name may contain the mark too. At least one
    // character must stand between the leading dot and the mark.
    const std::size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string_view::npos || mark < 2) return 0;
    std::string_view rest = name.substr(mark + kTemporaryMark.size());
    const std::size_t dash = rest.find('-');
    // Both numbers must be present. For ".a.tmp-4321-0" the mark is at 2, the rest is "4321-0",
    // the dash is at 4 and the result is 4321.
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size()) return 0;
    const auto digits = [](std::string_view d) {
        return std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // At most nine digits are accepted for the process id, so the conversion below can neither
    // overflow nor throw.
    if (!digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1)) || dash > 9) return 0;
    return static_cast<pid_t>(std::stol(std::string(rest.substr(0, dash))));
}

bool processRunning(pid_t pid) {
    // Signal 0 delivers nothing and just checks that the process exists. EPERM means it exists but
    // belongs to another user, so it counts as running.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// Null means the real fsync. Atomic, so it can be changed while another thread is committing.
std::atomic<FlushFunction> temporaryFlush{nullptr};

int flushTemporary(int fd) {
    FlushFunction flush = temporaryFlush.load();
    return flush ? flush(fd) : ::fsync(fd);
}

// Makes a rename durable. Not every file system allows syncing a folder, so failures are ignored.
void flushFolderOf(const std::filesystem::path& path) {
    std::filesystem::path dir = path.parent_path();
    // A bare file name has no parent path; its folder is the current one.
    if (dir.empty()) dir = ".";
    Fd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.get() >= 0) (void)::fsync(dirFd.get());
}

}  // namespace

void setTemporaryFlushForTesting(FlushFunction flush) {
    temporaryFlush.store(flush);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (resumable_) {
        // Kept for the writer that continues it.
        if (fd_ >= 0) ::close(std::exchange(fd_, -1));
        return;
    }
    abandon();
}

bool AtomicFileWriter::open(const std::filesystem::path& target, std::string* error) {
    // A writer can be used again: whatever an earlier open() left uncommitted is dropped first.
    abandon();
    if (!target.has_filename()) {
        if (error) *error = "cannot write " + target.string() + ": not a file name";
        return false;
    }
    target_ = target;
    temporary_ = temporaryName(target);
    size_ = 0;
    resumable_ = false;
    // O_EXCL makes the call fail rather than write into a file that already has this name. The
    // mode 0666 is narrowed by the process umask.
    fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        setError(error, "cannot create a temporary file for", target, errno);
        temporary_.clear();
        return false;
    }
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        // Best effort: a replaced file should not silently change who may read it.
        (void)::fchmod(fd_, old.st_mode & 07777);
    }
    return true;
}

bool AtomicFileWriter::openResumable(const std::filesystem::path& target,
                                     const std::filesystem::path& temporary, std::string* error) {
    // Ends the previous use of this writer, which also removes that use's uncommitted temporary
    // file.
    abandon();
    resumable_ = false;
    if (!target.has_filename() || !temporary.has_filename()) {
        if (error) *error = "cannot write " + target.string() + ": not a file name";
        return false;
    }
    target_ = target;
    // O_APPEND puts new bytes after those of an earlier run. O_NOFOLLOW refuses a symbolic link in
    // place of the partial file.
    fd_ = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        setError(error, "cannot open the partial file of", target, errno);
        return false;
    }
    struct stat partial {};
    if (::fstat(fd_, &partial) != 0 || !S_ISREG(partial.st_mode)) {
        setError(error, "cannot use the partial file of", target, errno ? errno : EINVAL);
        ::close(std::exchange(fd_, -1));
        return false;
    }
    // Set only after the checks above, so that abandon() cannot delete a file this writer refused
    // to use.
    temporary_ = temporary;
    size_ = static_cast<std::uint64_t>(partial.st_size);
    resumable_ = true;
    return true;
}

// Keeps the descriptor and the name, so writing goes on in the same file. If emptying fails, the
// file is removed and the writer is closed.
bool AtomicFileWriter::restart(std::string* error) {
    if (fd_ < 0) {
        if (error) *error = "cannot write " + target_.string() + ": not open";
        return false;
    }
    if (::ftruncate(fd_, 0) != 0) {
        setError(error, "cannot empty the partial file of", target_, errno);
        abandon();
        return false;
    }
    size_ = 0;
    return true;
}

// A failure closes the writer and removes the temporary file, also for a resumable one. Later
// calls then report "not open", so a file with a gap can't be committed.
bool AtomicFileWriter::write(std::span<const std::uint8_t> bytes, std::string* error) {
    if (fd_ < 0) {
        if (error) *error = "cannot write " + target_.string() + ": not open";
        return false;
    }
    if (!writeAll(fd_, bytes.data(), bytes.size())) {
        setError(error, "cannot write", target_, errno);
        abandon();
        return false;
    }
    size_ += bytes.size();
    return true;
}

bool AtomicFileWriter::commit(std::string* error) {
    if (fd_ < 0) {
        if (error) *error = "cannot write " + target_.string() + ": not open";
        return false;
    }
    // Order matters: the bytes must be on the disk before the rename makes them the target.
    if (flushTemporary(fd_) != 0) {
        setError(error, "cannot flush", target_, errno);
        abandon();
        return false;
    }
    // Forgotten before close(), because the descriptor must not be closed a second time by
    // abandon() when close() itself reports an error.
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) {
        setError(error, "cannot close", target_, errno);
        abandon();
        return false;
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        setError(error, "cannot replace", target_, errno);
        abandon();
        return false;
    }
    // The name now belongs to no file of this writer; left set, the next abandon() would try to
    // delete it.
    temporary_.clear();
    flushFolderOf(target_);
    return true;
}

// Can be called repeatedly, as both the descriptor and the name are cleared. target_ stays for
// later error messages.
void AtomicFileWriter::abandon() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
    resumable_ = false;
}

std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& path, std::string* error) {
    std::vector<std::uint8_t> bytes;
    if (!readAll(path, bytes, error)) return std::nullopt;
    return bytes;
}

std::optional<std::string> readTextFile(const std::filesystem::path& path, std::string* error) {
    std::string text;
    if (!readAll(path, text, error)) return std::nullopt;
    return text;
}

bool writeFileAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                     std::string* error) {
    AtomicFileWriter writer;
    // Stops at the first failure, whose message is the one kept in `error`. After a successful
    // commit the destructor finds nothing to remove.
    return writer.open(path, error) && writer.write(bytes, error) && writer.commit(error);
}

std::size_t removeStaleTemporaries(const std::filesystem::path& folder) {
    std::size_t removed = 0;
    std::error_code ec;
    std::filesystem::recursive_directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        // is_regular_file() looks through links, so a link to a regular file needs the second
        // test.
        if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
        const pid_t writer = temporaryWriter(it->path().filename().string());
        // Files of this process may be in use by another writer right now. A process id of 0 must
        // not reach kill(), where it means the whole process group.
        if (writer <= 0 || writer == ::getpid() || processRunning(writer)) continue;
        // A separate error code, so one file that can't be deleted does not end the walk.
        std::error_code gone;
        if (std::filesystem::remove(it->path(), gone)) ++removed;
    }
    return removed;
}

bool writeFileAtomic(const std::filesystem::path& path, std::string_view text, std::string* error) {
    return writeFileAtomic(
        path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
        error);
}

bool ensureDirectory(const std::filesystem::path& path, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // The result rests on what exists now, not on `ec`: a folder that was already there is a
    // success.
    if (std::filesystem::is_directory(path)) return true;
    if (error) {
        *error = "cannot create folder " + path.string() + ": " +
                 (ec ? ec.message() : std::string("a file of that name is in the way"));
    }
    return false;
}

}  // namespace fern
