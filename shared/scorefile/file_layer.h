// The file operations that writing score.dat is made of, behind one seam: the programs use
// the system's, the fault-injection tests a layer that fails any one step on purpose.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace scorefile {

enum class ReplaceResult {
    Replaced,
    Busy,    // another program holds the target open in a way that forbids replacing it
    Failed,  // any other refusal; trying again will not help
};

class FileLayer {
public:
    using Handle = std::intptr_t;
    static constexpr Handle kNoHandle = -1;

    virtual ~FileLayer() = default;

    // Creates `path` or truncates it, open for writing. kNoHandle when it cannot.
    virtual Handle create(const std::string& path) = 0;
    // Opens an existing file for writing without truncating it, sharing it with readers and
    // writers. kNoHandle when it cannot.
    virtual Handle openExisting(const std::string& path) = 0;
    // Writes all of `bytes` at byte `offset`; false when any of them could not be written.
    virtual bool writeAt(Handle file, std::uint64_t offset, std::string_view bytes) = 0;
    // Cuts or extends the file to `length` bytes.
    virtual bool setLength(Handle file, std::uint64_t length) = 0;
    // Returns once the file's written bytes are on the disk.
    virtual bool flush(Handle file) = 0;
    // Closes the handle; it is gone even when the result is false.
    virtual bool close(Handle file) = 0;
    // Puts `source` in place of `target` in one step; `source` is gone when it succeeds.
    virtual ReplaceResult replace(const std::string& source, const std::string& target) = 0;
    virtual bool remove(const std::string& path) = 0;
    // The whole content of `path`; nothing when it cannot be read.
    virtual std::optional<std::string> readAll(const std::string& path) = 0;
    // Waits before a step is tried again.
    virtual void pause(std::uint32_t milliseconds) = 0;
};

// The platform's file system.
FileLayer& systemFileLayer();

}  // namespace scorefile
