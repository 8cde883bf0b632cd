// Turning a WAV file's sample bytes into what the mixer plays: signed 16-bit samples at the
// mixer's rate. Resampling interpolates linearly between neighbouring source frames with
// exact integer positions, so every platform produces the same samples.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "wave_format.h"

namespace mixer {

// Whether the mixer can play sounds of this format: PCM, 8 or 16 bits, one or two channels,
// a non-zero rate and a block size that matches the channels and bits.
bool isPlayableFormat(const WaveFormat& format);

// The samples of `bytes` in `format` (playable) as signed 16-bit values, interleaved as the
// file holds them. 8-bit samples are unsigned around 128 and are scaled up by 256. A
// trailing partial frame is dropped.
std::vector<std::int16_t> decodeSamples(const WaveFormat& format,
                                        std::span<const std::uint8_t> bytes);

// How many frames `frames` source frames last at `toRate`: the source's duration rounded up
// to a whole frame, so that no sound loses its end.
std::uint32_t resampledLength(std::uint32_t frames, std::uint32_t fromRate, std::uint32_t toRate);

// `samples` (interleaved, `channels` per frame) converted from `fromRate` to `toRate`.
// Output frame i stands at source position i * fromRate / toRate; its value lies on the
// straight line between the two source frames around that position (the last frame is held
// past the end). Equal rates copy the samples unchanged.
std::vector<std::int16_t> resample(std::span<const std::int16_t> samples, std::uint32_t channels,
                                   std::uint32_t fromRate, std::uint32_t toRate);

}  // namespace mixer
