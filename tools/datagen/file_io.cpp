/*
 * Writes a byte string as a whole file, creating missing parent folders first and replacing
 * earlier content.
 */
#include "file_io.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace datagen {

void writeFile(const std::string& path, const Bytes& bytes) {
    const auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in error, so this test reports it too.
    if (!out) throw std::runtime_error(path + ": cannot write");
}

}  // namespace datagen
