// RIFF WAVE file of 16-bit mono PCM: "RIFF" form "WAVE", an 18-byte "fmt " chunk (the PCM
// format record with a zero extra size) and the "data" chunk.
#pragma once

#include <cstdint>
#include <vector>

#include "byte_buffer.h"

namespace datagen {

Bytes encodeWav(const std::vector<std::int16_t>& samples, int sampleRate);

}  // namespace datagen
