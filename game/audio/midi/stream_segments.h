// Bookkeeping of a looping sound buffer streamed in equal segments: which segments the writer
// must fill as the play cursor moves on. In step, the cursor moves less than one whole turn
// of the buffer between two calls; after a stall (the writer woke too late to know how far
// it went) everything but the segment under the cursor is filled afresh.
#pragma once

#include <cstdint>

class StreamSegments {
public:
    explicit StreamSegments(std::uint32_t segments) : segments_(segments) { restart(); }

    // Every segment has just been filled and the cursor stands at the start of segment 0.
    void restart() {
        played_ = 0;
        written_ = segments_;
        cursorSegment_ = 0;
    }

    struct Refill {
        std::uint32_t first;  // segment to fill first; the others follow, wrapping round
        std::uint32_t count;
    };

    // The cursor is now somewhere in `cursorSegment`. The segments to fill are those behind
    // it, which play again only after every segment before them.
    Refill advance(std::uint32_t cursorSegment, bool stalled) {
        cursorSegment %= segments_;
        played_ += (cursorSegment + segments_ - cursorSegment_) % segments_;
        cursorSegment_ = cursorSegment;
        if (stalled) written_ = played_ + 1;
        const auto count = static_cast<std::uint32_t>(played_ + segments_ - written_);
        const auto first = static_cast<std::uint32_t>(written_ % segments_);
        written_ += count;
        return {first, count};
    }

private:
    std::uint32_t segments_;
    std::uint64_t played_ = 0;   // segments the cursor has entered since the restart
    std::uint64_t written_ = 0;  // segments filled since the restart, the first turn included
    std::uint32_t cursorSegment_ = 0;
};
