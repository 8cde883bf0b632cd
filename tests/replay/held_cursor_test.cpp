// The held cursor hands out each run's buttons for as many steps as the run lasts, passes over
// runs of no steps, and hands out no buttons once the runs have run out: the same for a
// script's steps and a replay's button runs.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "held_cursor.h"
#include "replay_script.h"

namespace {

template <class Run>
std::vector<std::uint32_t> walk(HeldCursor<Run>& cursor, int steps) {
    std::vector<std::uint32_t> held;
    for (int i = 0; i < steps; ++i) held.push_back(cursor.next());
    return held;
}

TEST(ScriptCursor, GivesEachRunForItsCountThenNothing) {
    std::istringstream text("seed 5\nL 2\n- 1\nRJ\n# a comment\nJ 3\n");
    ReplayScript script;
    ASSERT_FALSE(parseReplayScript(text, script));
    ScriptCursor cursor(script.steps);
    const std::vector<std::uint32_t> firstSeven = {0x01, 0x01, 0x00, 0x12, 0x10, 0x10, 0x10};
    EXPECT_EQ(walk(cursor, 7), firstSeven);
    EXPECT_TRUE(cursor.ended());
    EXPECT_EQ(walk(cursor, 2), (std::vector<std::uint32_t>{0, 0}));

    const ReplayScript empty;
    ScriptCursor none(empty.steps);
    EXPECT_TRUE(none.ended());
    EXPECT_EQ(none.next(), 0u);
}

TEST(ReplayCursor, GivesTheLogicalButtonsOfEachRunAndPassesOverEmptyRuns) {
    namespace rb = scorefile::replay_buttons;
    const std::vector<scorefile::ButtonRun> runs = {{0, 0},          {rb::kLeft, 2},
                                                    {rb::kRight, 0}, {rb::kRight | rb::kJump, 1},
                                                    {0, 1},          {rb::kJump, 0}};
    ReplayCursor cursor(runs);
    EXPECT_FALSE(cursor.ended());
    const std::uint32_t left = 1u << buttons::kLeft;
    const std::uint32_t rightJump = (1u << buttons::kRight) | (1u << buttons::kJump);
    EXPECT_EQ(walk(cursor, 4), (std::vector<std::uint32_t>{left, left, rightJump, 0}));
    // The last run has no frames: the cursor has ended after the run before it.
    EXPECT_TRUE(cursor.ended());
    EXPECT_EQ(cursor.next(), 0u);
}

}  // namespace
