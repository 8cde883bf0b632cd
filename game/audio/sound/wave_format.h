// The format record of a PCM sound: the first 18 bytes of a WAV file's "fmt " chunk, laid out
// as the platform's WAVEFORMATEX. It is handed to the sound output unchanged.
#pragma once

#include <cstdint>

struct WaveFormat {
    std::uint16_t formatTag = 0;  // 1 for PCM, the only kind the bank accepts
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSec = 0;
    std::uint32_t avgBytesPerSec = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint16_t extraSize = 0;  // whatever follows bits per sample; never interpreted
};

inline constexpr std::uint16_t kWaveFormatPcm = 1;
inline constexpr std::uint32_t kWaveFormatRecordBytes = 18;
