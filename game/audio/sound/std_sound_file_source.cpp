// Effect files read whole from the disk.
#include "std_sound_file_source.h"

#include <cstdint>

#include "data_file.h"

std::optional<std::vector<std::uint8_t>> StdSoundFileSource::readAll(const std::string& name) {
    return readDataFile(name, SIZE_MAX);
}
