// The script cursor hands out each run's buttons for as many steps as the run lasts, and no
// buttons once the script has run out.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "replay_script.h"
#include "script_cursor.h"

namespace {

TEST(ScriptCursor, GivesEachRunForItsCountThenNothing) {
    std::istringstream text("seed 5\nL 2\n- 1\nRJ\n# a comment\nJ 3\n");
    ReplayScript script;
    ASSERT_FALSE(parseReplayScript(text, script));
    ScriptCursor cursor(script);
    std::vector<std::uint32_t> held;
    for (int i = 0; i < 9; ++i) held.push_back(cursor.next());
    const std::vector<std::uint32_t> expected = {0x01, 0x01, 0x00, 0x12, 0x10,
                                                 0x10, 0x10, 0x00, 0x00};
    EXPECT_EQ(held, expected);

    const ReplayScript empty;
    ScriptCursor none(empty);
    EXPECT_EQ(none.next(), 0u);
    EXPECT_EQ(none.next(), 0u);
}

}  // namespace
