// Writes 16-bit PCM samples as a canonical RIFF WAVE file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// False when the file cannot be written completely.
bool writeWavFile(const std::string& path, const std::vector<std::int16_t>& interleaved,
                  std::uint32_t sampleRate, std::uint16_t channels);
