/*
 * Serves byte ranges of a bundle from one of two backings: a vector the source owns, or a file
 * descriptor it keeps open until it is destroyed. Each read names its own offset and moves no
 * shared position, so reads may come in any order.
 */
#include "engine/assets/BundleSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fern {

namespace {

class MemorySource : public BundleSource {
public:
    explicit MemorySource(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

    uint64_t size() const override { return bytes_.size(); }

    bool read(uint64_t offset, std::span<uint8_t> out, std::string& error) override {
        // Testing the offset first keeps the subtraction from wrapping, and offset + out.size() is
        // never formed, as it could overflow. With 10 bytes, offset 8 and 3 wanted, 3 > 2 refuses
        // the read.
        if (offset > bytes_.size() || out.size() > bytes_.size() - offset) {
            error = "read past the end of the bundle";
            return false;
        }
        if (!out.empty()) std::memcpy(out.data(), bytes_.data() + offset, out.size());
        return true;
    }

private:
    std::vector<uint8_t> bytes_;
};

class FileSource : public BundleSource {
public:
    FileSource(int fd, uint64_t size) : fd_(fd), size_(size) {}
    ~FileSource() override { ::close(fd_); }

    uint64_t size() const override { return size_; }

    bool read(uint64_t offset, std::span<uint8_t> out, std::string& error) override {
        size_t done = 0;
        while (done < out.size()) {
            // pread may deliver less than asked, so each round continues after the bytes already
            // held.
            ssize_t n = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = std::string("read failed: ") + std::strerror(errno);
                return false;
            }
            // Zero means end of file; without this exit the loop would spin forever.
            if (n == 0) {
                error = "the file became shorter while loaded";
                return false;
            }
            done += static_cast<size_t>(n);
        }
        return true;
    }

private:
    int fd_;
    uint64_t size_;
};

}  // namespace

std::unique_ptr<BundleSource> BundleSource::fromMemory(std::vector<uint8_t> bytes) {
    return std::make_unique<MemorySource>(std::move(bytes));
}

std::unique_ptr<BundleSource> BundleSource::openFile(const std::filesystem::path& path, std::string& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::string("cannot open: ") + std::strerror(errno);
        return nullptr;
    }
    struct stat st {};
    // A directory also opens read-only, so the type has to be checked here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "not a regular file";
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<FileSource>(fd, static_cast<uint64_t>(st.st_size));
}

}  // namespace fern
