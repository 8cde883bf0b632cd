// Whole-file reads through std::FILE with backslash names mapped to the platform's paths.
#include "data_file.h"

#include <cstdio>
#include <filesystem>
#include <new>

namespace {

// First bytes of the code page 932 double-byte characters.
bool isLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

constexpr char kPlatformSeparator = static_cast<char>(std::filesystem::path::preferred_separator);

}  // namespace

std::string toPlatformPath(std::string_view name) {
    std::string path(name);
    if constexpr (kPlatformSeparator == '\\') return path;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (isLeadByte(static_cast<unsigned char>(path[i]))) {
            ++i;  // skip the trail byte, whatever its value
        } else if (path[i] == '\\') {
            path[i] = kPlatformSeparator;
        }
    }
    return path;
}

std::optional<std::vector<std::uint8_t>> readDataFile(const std::string& name,
                                                      std::size_t maxBytes) {
    std::FILE* file = std::fopen(toPlatformPath(name).c_str(), "rb");
    if (file == nullptr) return std::nullopt;

    std::vector<std::uint8_t> bytes;
    bool failed = false;
    try {
        constexpr std::size_t kBlock = 64 * 1024;
        for (;;) {
            const std::size_t used = bytes.size();
            bytes.resize(used + kBlock);
            const std::size_t got = std::fread(bytes.data() + used, 1, kBlock, file);
            bytes.resize(used + got);
            if (bytes.size() > maxBytes) {
                failed = true;
                break;
            }
            if (got < kBlock) break;
        }
        failed = failed || std::ferror(file) != 0;  // e.g. a directory opens but cannot be read
    } catch (const std::bad_alloc&) {
        failed = true;  // a file too large to hold is treated like one that cannot be read
    }
    std::fclose(file);
    if (failed) return std::nullopt;
    return bytes;
}
