// Music files read whole from the disk.
#include "music_files.h"

#include "data_file.h"

namespace midi {

std::optional<std::vector<std::uint8_t>> DiskFileReader::readFile(const std::string& name,
                                                                  std::size_t maxBytes) {
    return readDataFile(name, maxBytes);
}

}  // namespace midi
