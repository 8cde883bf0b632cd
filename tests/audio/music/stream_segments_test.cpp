// A looping buffer of four segments refilled behind its play cursor: one segment per step in
// the steady state, several after a late wake-up, and all but the one under the cursor after
// a stall.
#include <gtest/gtest.h>

#include <string>

#include "stream_segments.h"

namespace {

TEST(StreamSegments, SegmentsAreRefilledBehindTheCursor) {
    struct Step {
        std::string what;
        std::uint32_t cursor;
        bool stalled;
        std::uint32_t first;
        std::uint32_t count;
    };
    const Step steps[] = {
        {"still in the first segment: nothing to do", 0, false, 0, 0},
        {"into segment 1: segment 0 is free", 1, false, 0, 1},
        {"into segment 2", 2, false, 1, 1},
        {"a late wake-up: two segments at once", 0, false, 2, 2},
        {"the same segment again: nothing", 0, false, 0, 0},
        {"three segments on: still in time", 3, false, 0, 3},
        {"a stall: all but the segment under the cursor", 3, true, 0, 3},
        {"back to the steady state", 0, false, 3, 1},
    };
    StreamSegments segments(4);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const StreamSegments::Refill refill = segments.advance(step.cursor, step.stalled);
        EXPECT_EQ(refill.count, step.count);
        if (step.count > 0) {
            EXPECT_EQ(refill.first, step.first);
        }
    }
}

TEST(StreamSegments, ARestartStartsAFullTurnAhead) {
    StreamSegments segments(4);
    segments.advance(1, false);
    segments.advance(2, false);
    segments.restart();
    const StreamSegments::Refill refill = segments.advance(1, false);
    EXPECT_EQ(refill.first, 0u);
    EXPECT_EQ(refill.count, 1u);
    // Cursor numbers past the segment count wrap round.
    const StreamSegments::Refill wrapped = segments.advance(6, false);
    EXPECT_EQ(wrapped.first, 1u);
    EXPECT_EQ(wrapped.count, 1u);
}

}  // namespace
