// The seam through which the sound bank reads a WAV file: all of a named file's bytes, or
// nothing. Effects are small, so a whole file is read at once and then parsed in memory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class SoundFileSource {
public:
    virtual ~SoundFileSource() = default;

    // The bytes of the file `name` (code page 932, backslash separators), or nothing when
    // the file cannot be opened or read to its end.
    virtual std::optional<std::vector<std::uint8_t>> readAll(const std::string& name) = 0;
};
