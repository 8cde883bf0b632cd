// Converts positions in ticks to microseconds: under a division in ticks per quarter note,
// through the tempo changes of every track; under an SMPTE division, at a fixed rate.
#pragma once

#include <cstdint>
#include <vector>

namespace midi {

class TempoMap {
public:
    // Ticks per quarter note, at the files' default of 500000 microseconds per quarter note
    // until the first change.
    static TempoMap perQuarterNote(std::uint32_t ticksPerQuarter);
    // `framesPerSecond` is 24, 25, 29 (meaning 29.97) or 30.
    static TempoMap smpte(std::uint32_t framesPerSecond, std::uint32_t ticksPerFrame);

    // Records a change to `microsecondsPerQuarter` (non-zero) at `tick`, from any track, in
    // any order. Ignored under an SMPTE division, whose timing is absolute.
    void addTempoChange(std::uint64_t tick, std::uint32_t microsecondsPerQuarter);

    // Ticks must stay below 2^32 (the reader refuses longer tracks); the result then fits.
    std::uint64_t toMicroseconds(std::uint64_t tick);

    static constexpr std::uint32_t kDefaultTempo = 500000;

private:
    struct Segment {
        std::uint64_t startTick;
        std::uint64_t scaledStart;  // microseconds x ticksPerQuarter at startTick, kept exact
        std::uint32_t tempo;
    };

    TempoMap() = default;
    void buildSegments();

    bool smpte_ = false;
    std::uint64_t numerator_ = 0;  // SMPTE: microseconds = tick * numerator / denominator
    std::uint64_t denominator_ = 1;
    std::uint32_t ticksPerQuarter_ = 0;
    std::vector<Segment> changes_;  // as added, by tick once built
    std::vector<Segment> segments_;
    bool built_ = false;
};

}  // namespace midi
