// The file layer on POSIX: descriptors, pwrite, fsync and rename(2), which replaces a file
// even while other programs hold it open, so it is never busy.
#include "../file_layer.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

namespace scorefile {
namespace {

// Hands out plain descriptors as handles from create and openExisting, and casts them back to int
// in writeAt, setLength, flush and close. The class keeps nothing between calls: each write
// carries its own offset, and readAll opens and closes a descriptor of its own. Failures come back
// as false, kNoHandle, nullopt or Failed.
class PosixFileLayer final : public FileLayer {
public:
    Handle create(const std::string& path) override {
        return openWith(path, O_WRONLY | O_CREAT | O_TRUNC);
    }
    Handle openExisting(const std::string& path) override { return openWith(path, O_WRONLY); }

    bool writeAt(Handle file, std::uint64_t offset, std::string_view bytes) override {
        // pwrite may take fewer bytes than asked, so the rest goes out in another round: of 10
        // bytes at offset 100 with 6 taken, 4 remain for offset 106. An empty piece succeeds
        // without a call.
        while (!bytes.empty()) {
            const ssize_t written = ::pwrite(static_cast<int>(file), bytes.data(), bytes.size(),
                                             static_cast<off_t>(offset));
            if (written < 0 && errno == EINTR) continue;
            // Zero counts as failure too, since retrying without progress could loop forever.
            if (written <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(written));
            offset += static_cast<std::uint64_t>(written);
        }
        return true;
    }
    bool setLength(Handle file, std::uint64_t length) override {
        return ::ftruncate(static_cast<int>(file), static_cast<off_t>(length)) == 0;
    }
    bool flush(Handle file) override { return ::fsync(static_cast<int>(file)) == 0; }
    bool close(Handle file) override { return ::close(static_cast<int>(file)) == 0; }

    ReplaceResult replace(const std::string& source, const std::string& target) override {
        // Busy is not returned here, so updateFile's retries and in-place fallback stay idle on
        // this platform.
        return std::rename(source.c_str(), target.c_str()) == 0 ? ReplaceResult::Replaced
                                                                : ReplaceResult::Failed;
    }
    bool remove(const std::string& path) override { return ::unlink(path.c_str()) == 0; }

    std::optional<std::string> readAll(const std::string& path) override {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return std::nullopt;
        std::string bytes;
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                ::close(fd);
                return std::nullopt;
            }
            // Zero means end of file; an empty file therefore gives an empty string, not nullopt.
            if (got == 0) break;
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(fd);
        return bytes;
    }

    void pause(std::uint32_t milliseconds) override {
        // nanosleep wants nanoseconds below one billion, hence the split: 1500 ms becomes 1 s and
        // 500,000,000 ns.
        timespec remaining{static_cast<time_t>(milliseconds / 1000),
                           static_cast<long>(milliseconds % 1000) * 1000000L};
        // An interrupted sleep stores the time left in `remaining`, so the next round sleeps only
        // that.
        while (::nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
        }
    }

private:
    static Handle openWith(const std::string& path, int flags) {
        int fd;
        do {
            // The mode matters only when O_CREAT makes the file, and the process's umask narrows
            // it.
            fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
        } while (fd < 0 && errno == EINTR);
        return fd < 0 ? kNoHandle : fd;
    }
};

}  // namespace

FileLayer& systemFileLayer() {
    static PosixFileLayer layer;
    return layer;
}

}  // namespace scorefile
