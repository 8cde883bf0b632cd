#include "tempo_map.h"

#include <algorithm>

namespace midi {

TempoMap TempoMap::perQuarterNote(std::uint32_t ticksPerQuarter) {
    TempoMap map;
    map.ticksPerQuarter_ = ticksPerQuarter;
    return map;
}

TempoMap TempoMap::smpte(std::uint32_t framesPerSecond, std::uint32_t ticksPerFrame) {
    TempoMap map;
    map.smpte_ = true;
    // Ticks per second is framesPerSecond x ticksPerFrame; "29" is the 29.97 (30000/1001)
    // rate of colour television.
    if (framesPerSecond == 29) {
        map.numerator_ = 1000000ull * 1001;
        map.denominator_ = 30000ull * ticksPerFrame;
    } else {
        map.numerator_ = 1000000ull;
        map.denominator_ = static_cast<std::uint64_t>(framesPerSecond) * ticksPerFrame;
    }
    return map;
}

void TempoMap::addTempoChange(std::uint64_t tick, std::uint32_t microsecondsPerQuarter) {
    if (smpte_ || microsecondsPerQuarter == 0) {
        return;
    }
    changes_.push_back({tick, 0, microsecondsPerQuarter});
    built_ = false;
}

void TempoMap::buildSegments() {
    // Changes at the same tick keep the order they were added in, so the last one read
    // (in track order) wins.
    std::stable_sort(changes_.begin(), changes_.end(),
                     [](const Segment& a, const Segment& b) { return a.startTick < b.startTick; });
    segments_.clear();
    segments_.push_back({0, 0, kDefaultTempo});
    for (const Segment& change : changes_) {
        Segment& last = segments_.back();
        if (change.startTick == last.startTick) {
            last.tempo = change.tempo;
            continue;
        }
        const std::uint64_t scaled =
            last.scaledStart + (change.startTick - last.startTick) * last.tempo;
        segments_.push_back({change.startTick, scaled, change.tempo});
    }
    built_ = true;
}

std::uint64_t TempoMap::toMicroseconds(std::uint64_t tick) {
    if (smpte_) {
        return tick * numerator_ / denominator_;
    }
    if (!built_) {
        buildSegments();
    }
    auto after = std::upper_bound(
        segments_.begin(), segments_.end(), tick,
        [](std::uint64_t value, const Segment& segment) { return value < segment.startTick; });
    const Segment& segment = *(after - 1);
    // Below 2^32 ticks at under 2^24 microseconds per quarter the scaled sum stays below
    // 2^56, so nothing is rounded until this one division.
    return (segment.scaledStart + (tick - segment.startTick) * segment.tempo) / ticksPerQuarter_;
}

}  // namespace midi
