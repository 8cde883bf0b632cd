// The file layer on Windows: file handles, FlushFileBuffers and MoveFileExA with replace and
// write-through. A target held open without delete sharing (a reader, a virus scanner, an
// indexer) makes the move fail with a sharing or access error: that is reported as busy.
#include "../file_layer.h"

#include <windows.h>

namespace scorefile {
namespace {

HANDLE toHandle(FileLayer::Handle file) { return reinterpret_cast<HANDLE>(file); }

// Turns the Windows failure value into the layer's own kNoHandle, so that callers can test for a
// failed open without knowing Windows.
FileLayer::Handle fromHandle(HANDLE handle) {
    return handle == INVALID_HANDLE_VALUE ? FileLayer::kNoHandle
                                          : reinterpret_cast<FileLayer::Handle>(handle);
}

class WindowsFileLayer final : public FileLayer {
public:
    Handle create(const std::string& path) override {
        // Share mode 0 keeps other programs from opening the file while it is being written, and
        // CREATE_ALWAYS empties a file left there under the same name.
        return fromHandle(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    }
    Handle openExisting(const std::string& path) override {
        // OPEN_EXISTING keeps the present contents and fails when there is no file. Sharing
        // everything lets this open succeed beside other open handles, provided those allow
        // writing too.
        return fromHandle(CreateFileA(path.c_str(), GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    }

    bool writeAt(Handle file, std::uint64_t offset, std::string_view bytes) override {
        while (!bytes.empty()) {
            // The offset given here decides where the bytes go, whatever the file pointer says. It
            // is split into halves: 0x100000002 becomes Offset 2 and OffsetHigh 1.
            OVERLAPPED at{};
            at.Offset = static_cast<DWORD>(offset);
            at.OffsetHigh = static_cast<DWORD>(offset >> 32);
            const DWORD chunk =
                bytes.size() > 0x10000000u ? 0x10000000u : static_cast<DWORD>(bytes.size());
            DWORD written = 0;
            // A write that succeeds with no bytes counts as a failure; otherwise the loop would
            // never end.
            if (!WriteFile(toHandle(file), bytes.data(), chunk, &written, &at) || written == 0) {
                return false;
            }
            // After a partial write the loop goes on with the remaining bytes at the advanced
            // offset.
            bytes.remove_prefix(written);
            offset += written;
        }
        return true;
    }
    bool setLength(Handle file, std::uint64_t length) override {
        LARGE_INTEGER position;
        position.QuadPart = static_cast<LONGLONG>(length);
        // SetEndOfFile cuts or extends the file at the file pointer, so the pointer has to be
        // moved first. Moving it does not disturb writeAt, which names its own offset.
        return SetFilePointerEx(toHandle(file), position, nullptr, FILE_BEGIN) &&
               SetEndOfFile(toHandle(file));
    }
    bool flush(Handle file) override { return FlushFileBuffers(toHandle(file)) != 0; }
    bool close(Handle file) override { return CloseHandle(toHandle(file)) != 0; }

    ReplaceResult replace(const std::string& source, const std::string& target) override {
        if (MoveFileExA(source.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return ReplaceResult::Replaced;
        }
        // The error code is read before any other system call can overwrite it. Access denied
        // counts as busy as well, so a target that denies access for good also gets this answer.
        switch (GetLastError()) {
            case ERROR_SHARING_VIOLATION:
            case ERROR_LOCK_VIOLATION:
            case ERROR_ACCESS_DENIED: return ReplaceResult::Busy;
            default: return ReplaceResult::Failed;
        }
    }
    bool remove(const std::string& path) override { return DeleteFileA(path.c_str()) != 0; }

    std::optional<std::string> readAll(const std::string& path) override {
        const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return std::nullopt;
        std::string bytes;
        char buffer[4096];
        DWORD got = 0;
        bool ok = true;
        // A successful read of 0 bytes is the end of the file, while a failed read leaves `ok`
        // false; the two are told apart after the loop.
        while ((ok = ReadFile(file, buffer, sizeof buffer, &got, nullptr) != 0) && got > 0) {
            bytes.append(buffer, got);
        }
        CloseHandle(file);
        // A read that fails midway gives no value rather than the part already collected. An empty
        // file gives an empty string.
        if (!ok) return std::nullopt;
        return bytes;
    }

    void pause(std::uint32_t milliseconds) override { Sleep(milliseconds); }
};

}  // namespace

FileLayer& systemFileLayer() {
    // Built on the first call, so it can be used while other static objects are still being
    // initialised.
    static WindowsFileLayer layer;
    return layer;
}

}  // namespace scorefile
