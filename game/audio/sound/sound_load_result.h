// Result codes of SoundBank::load. The callers ignore them; they tell the tests (and anyone
// debugging) which step of loading stopped.
#pragma once

#include <cstdint>

namespace sound_load {
inline constexpr std::int32_t kLoaded = 0;         // loaded, or the name was already loaded
inline constexpr std::int32_t kCannotOpen = 1;     // the file cannot be opened and read
inline constexpr std::int32_t kNoWaveForm = 2;     // no RIFF form of type "WAVE"
inline constexpr std::int32_t kNoFormatChunk = 3;  // the form holds no "fmt " chunk
inline constexpr std::int32_t kBadFormat = 4;      // fewer than 18 format bytes, or not PCM
inline constexpr std::int32_t kNoDataChunk = 5;    // no "data" chunk after the "fmt " chunk
inline constexpr std::int32_t kShortData = 6;      // the file ends inside the samples
inline constexpr std::int32_t kBufferRefused = 7;  // the output would not make or fill a buffer
inline constexpr std::int32_t kNoSlot = 8;         // all 32 slots hold sounding buffers
}  // namespace sound_load
