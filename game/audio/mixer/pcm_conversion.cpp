/*
 * Checks a wave format, widens its bytes to signed 16-bit samples and converts those to another
 * rate. Decoding divides by the block size and resampling by the source rate, so a format must
 * pass isPlayableFormat before its data goes through the other functions.
 */
#include "pcm_conversion.h"

namespace mixer {

bool isPlayableFormat(const WaveFormat& format) {
    if (format.formatTag != kWaveFormatPcm) return false;
    if (format.channels != 1 && format.channels != 2) return false;
    if (format.bitsPerSample != 8 && format.bitsPerSample != 16) return false;
    if (format.samplesPerSec == 0) return false;
    // 16-bit stereo needs 2 * (16 / 8) = 4 bytes; decodeSamples reads samples back to back and
    // relies on there being no padding.
    return format.blockAlign == format.channels * (format.bitsPerSample / 8);
}

std::vector<std::int16_t> decodeSamples(const WaveFormat& format,
                                        std::span<const std::uint8_t> bytes) {
    const std::size_t frames = bytes.size() / format.blockAlign;
    const std::size_t count = frames * format.channels;
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (format.bitsPerSample == 8) {
            // Byte 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
            samples[i] =
                static_cast<std::int16_t>((static_cast<std::int32_t>(bytes[i]) - 128) * 256);
        } else {
            const auto low = static_cast<std::uint16_t>(bytes[2 * i]);
            const auto high = static_cast<std::uint16_t>(bytes[2 * i + 1]);
            samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
        }
    }
    return samples;
}

std::uint32_t resampledLength(std::uint32_t frames, std::uint32_t fromRate, std::uint32_t toRate) {
    const std::uint64_t scaled = std::uint64_t{frames} * toRate;
    // Adding fromRate - 1 rounds up: 5 frames from 44100 to 48000 come to 5.44, so 6.
    return static_cast<std::uint32_t>((scaled + fromRate - 1) / fromRate);
}

std::vector<std::int16_t> resample(std::span<const std::int16_t> samples, std::uint32_t channels,
                                   std::uint32_t fromRate, std::uint32_t toRate) {
    if (fromRate == toRate || samples.empty()) return {samples.begin(), samples.end()};
    const auto frames = static_cast<std::uint32_t>(samples.size() / channels);
    const std::uint32_t length = resampledLength(frames, fromRate, toRate);
    std::vector<std::int16_t> out(std::size_t{length} * channels);
    for (std::uint32_t i = 0; i < length; ++i) {
        // Source position as a whole frame plus fraction / toRate, exactly.
        const std::uint64_t position = std::uint64_t{i} * fromRate;
        const auto whole = static_cast<std::uint32_t>(position / toRate);
        const auto fraction = static_cast<std::int64_t>(position % toRate);
        // On the last source frame next equals whole, so b equals a and the value is held without
        // reading past the end.
        const std::uint32_t next = whole + 1 < frames ? whole + 1 : frames - 1;
        for (std::uint32_t c = 0; c < channels; ++c) {
            const std::int64_t a = samples[std::size_t{whole} * channels + c];
            const std::int64_t b = samples[std::size_t{next} * channels + c];
            // Rounds toward minus infinity alike for rising and falling lines.
            const std::int64_t step = (b - a) * fraction;
            // Integer division truncates toward zero, so a negative step is rounded by hand: -3
            // over a rate of 2 gives -((3 + 1) / 2) = -2, not -1.
            const std::int64_t offset =
                step >= 0 ? step / toRate : -((-step + toRate - 1) / toRate);
            out[std::size_t{i} * channels + c] = static_cast<std::int16_t>(a + offset);
        }
    }
    return out;
}

}  // namespace mixer
