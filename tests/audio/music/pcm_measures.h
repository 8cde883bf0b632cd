// Measurements on rendered interleaved stereo PCM for the synthesiser tests.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "synth/synthesizer.h"

namespace pcm {

using Samples = std::vector<std::int16_t>;

enum Side : std::size_t { Left = 0, Right = 1 };

inline Samples render(synth::Synthesizer& synthesizer, std::uint32_t frames) {
    Samples samples(2 * std::size_t{frames});
    synthesizer.render(samples.data(), frames);
    return samples;
}

inline double rms(const Samples& samples, Side side, std::size_t fromFrame, std::size_t toFrame) {
    double sum = 0;
    for (std::size_t frame = fromFrame; frame < toFrame; ++frame) {
        const double value = samples[2 * frame + side];
        sum += value * value;
    }
    return std::sqrt(sum / static_cast<double>(toFrame - fromFrame));
}

inline bool silent(const Samples& samples, Side side, std::size_t fromFrame, std::size_t toFrame) {
    for (std::size_t frame = fromFrame; frame < toFrame; ++frame) {
        if (samples[2 * frame + side] != 0) {
            return false;
        }
    }
    return true;
}

// The first frame at or after `fromFrame` where either side is not zero; the frame count
// when there is none.
inline std::size_t firstSound(const Samples& samples, std::size_t fromFrame = 0) {
    for (std::size_t frame = fromFrame; frame < samples.size() / 2; ++frame) {
        if (samples[2 * frame] != 0 || samples[2 * frame + 1] != 0) {
            return frame;
        }
    }
    return samples.size() / 2;
}

// The largest difference between neighbouring samples of one side within the frames.
inline int largestStep(const Samples& samples, Side side, std::size_t fromFrame,
                       std::size_t toFrame) {
    int largest = 0;
    for (std::size_t frame = fromFrame + 1; frame < toFrame; ++frame) {
        const int step = std::abs(samples[2 * frame + side] - samples[2 * (frame - 1) + side]);
        largest = step > largest ? step : largest;
    }
    return largest;
}

inline std::uint32_t frames(double seconds) { return static_cast<std::uint32_t>(seconds * 44100); }

}  // namespace pcm
