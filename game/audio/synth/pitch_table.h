// Phase increments of the oscillators: for a pitch in 64ths of a semitone, how far a 32-bit
// phase (one turn = 2^32) advances per sample at the output rate. A pitch is the MIDI note
// number times 64 plus the bend (-128..+128 for the default bend range of 2 semitones).
#pragma once

#include <array>
#include <cstdint>

namespace synth {

constexpr std::int32_t kPitchStepsPerSemitone = 64;
constexpr std::int32_t kPitchStepsPerOctave = 12 * kPitchStepsPerSemitone;

class PitchTable {
public:
    explicit PitchTable(std::uint32_t sampleRate);

    // Pitches below 0 sound as 0; the highest, note 127 bent up 2 semitones, stays below
    // the output's Nyquist frequency at 44,100 Hz.
    std::uint32_t increment(std::int32_t pitch) const;
    // The increment of a frequency given in hertz.
    std::uint32_t incrementOfHertz(std::uint32_t hertz) const;

private:
    std::uint32_t sampleRate_;
    std::uint64_t noteZeroQ16_;  // increment of MIDI note 0 (8.18 Hz) with 16 fraction bits
    std::array<std::uint32_t, kPitchStepsPerOctave> ratioQ24_;  // 2^(k/768) in Q24
};

}  // namespace synth
