// Whole-file read through the C library, which every platform has.
#include "score_file_bytes.h"

#include <cstdio>

// Collects the file in chunks of up to 512 bytes; an empty file gives an empty string, not a
// missing value.
std::optional<std::string> readScoreFileBytes(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return std::nullopt;
    std::string bytes;
    char chunk[512];
    std::size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, count);
    // A count of 0 means either end or error.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    return bytes;
}
