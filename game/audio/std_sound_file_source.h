// Reads effect files with the C library, on any platform. Names are written with backslash
// separators ("data\bell10.wav"); the file system is handed the platform's separator.
#pragma once

#include <string>
#include <string_view>

#include "sound_file_source.h"

// `name` with each backslash separator replaced by the platform's preferred separator (none
// are replaced where that is the backslash itself). A byte that is the second half of a
// code page 932 double-byte character is never a separator, even when it equals 0x5C.
std::string toPlatformSoundPath(std::string_view name);

class StdSoundFileSource final : public SoundFileSource {
public:
    std::optional<std::vector<std::uint8_t>> readAll(const std::string& name) override;
};
