#include "music_files.h"

#include <algorithm>
#include <fstream>

namespace midi {

std::string platformPath(const std::string& name) {
#ifdef _WIN32
    return name;
#else
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
#endif
}

std::optional<std::vector<std::uint8_t>> DiskFileReader::readFile(const std::string& name,
                                                                  std::size_t maxBytes) {
    std::ifstream file(platformPath(name), std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    if (size < 0 || static_cast<std::uint64_t>(size) > maxBytes) {
        return std::nullopt;
    }
    file.seekg(0, std::ios::beg);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    file.read(reinterpret_cast<char*>(bytes.data()), size);
    if (!file || file.gcount() != size) {
        return std::nullopt;  // unreadable (a directory, say) or shorter than reported
    }
    return bytes;
}

}  // namespace midi
