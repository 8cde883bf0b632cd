// Reads effect files with the C library, on any platform. Names are written with backslash
// separators ("data\bell10.wav"); the file system is handed the platform's separator.
#pragma once

#include <string>

#include "sound_file_source.h"

class StdSoundFileSource final : public SoundFileSource {
public:
    std::optional<std::vector<std::uint8_t>> readAll(const std::string& name) override;
};
