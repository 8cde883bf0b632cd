#include "pitch_table.h"

#include "fixed_point.h"

namespace synth {

PitchTable::PitchTable(std::uint32_t sampleRate) : sampleRate_(sampleRate) {
    for (std::int32_t step = 0; step < kPitchStepsPerOctave; ++step) {
        ratioQ24_[static_cast<std::size_t>(step)] =
            static_cast<std::uint32_t>(exp2FractionQ30(step, kPitchStepsPerOctave) >> 6);
    }
    // Note 69 is 440 Hz, so note 0 is 440 / 2^(69/12) = 440 / (2^5 * 2^(9/12)) Hz; its
    // increment is that times 2^32 / rate, kept with 16 more bits: 440 * 2^43 / rate / 2^(9/12).
    const std::uint64_t scaled = (std::uint64_t{440} << 43) / sampleRate;
    const std::uint64_t nineTwelfthsQ23 = static_cast<std::uint64_t>(exp2FractionQ30(9, 12)) >> 7;
    noteZeroQ16_ = (scaled << 23) / nineTwelfthsQ23;
}

std::uint32_t PitchTable::increment(std::int32_t pitch) const {
    if (pitch < 0) {
        pitch = 0;
    }
    const auto octave = static_cast<std::uint32_t>(pitch / kPitchStepsPerOctave);
    const auto step = static_cast<std::size_t>(pitch % kPitchStepsPerOctave);
    // noteZeroQ16_ < 2^36 and the ratio < 2^25, so the product fits in 64 bits.
    const std::uint64_t withinOctave = noteZeroQ16_ * ratioQ24_[step] >> 24;
    return static_cast<std::uint32_t>((withinOctave << octave) >> 16);
}

std::uint32_t PitchTable::incrementOfHertz(std::uint32_t hertz) const {
    return static_cast<std::uint32_t>((std::uint64_t{hertz} << 32) / sampleRate_);
}

}  // namespace synth
