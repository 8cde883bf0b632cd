/*
 * Checks the parser of replay scripts by feeding it short texts: good ones must give the expected
 * seed, button masks and step counts, and bad ones an error with the right line number.
 */
#include "replay_script.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// An empty result means the text was accepted and the script is filled in.
std::optional<ScriptError> parse(const std::string& text, ReplayScript& script) {
    std::istringstream input(text);
    return parseReplayScript(input, script);
}

TEST(ReplayScript, ReadsSeedButtonsCountsCommentsAndBlankLines) {
    ReplayScript script;
    // L is bit 0x01, R 0x02 and J 0x10, so JL gives 0x11 and RJ 0x12 whatever the order of the
    // letters. A line without a count lasts one step.
    const auto error =
        parse("# a comment\n\nseed 4294967295\n- 3\nJL\nRJ 2 # held\n  L  1000000\n", script);
    ASSERT_FALSE(error) << error->message;
    EXPECT_EQ(script.seed, 4294967295u);
    ASSERT_EQ(script.steps.size(), 4u);
    EXPECT_EQ(script.steps[0].heldMask, 0u);
    EXPECT_EQ(script.steps[0].count, 3u);
    EXPECT_EQ(script.steps[1].heldMask, 0x11u);
    EXPECT_EQ(script.steps[1].count, 1u);
    EXPECT_EQ(script.steps[2].heldMask, 0x12u);
    EXPECT_EQ(script.steps[2].count, 2u);
    EXPECT_EQ(script.steps[3].heldMask, 0x01u);
    EXPECT_EQ(script.steps[3].count, 1000000u);
}

TEST(ReplayScript, SeedDefaultsToOne) {
    ReplayScript script;
    ASSERT_FALSE(parse("-\n", script));
    EXPECT_EQ(script.seed, 1u);
}

TEST(ReplayScript, BadLinesAreReportedWithTheirNumber) {
    // The limits are tested one past the largest accepted values, 1000000 steps and seed
    // 4294967295. Blank lines count towards the line number.
    const std::pair<const char*, int> cases[] = {
        {"- 1\nX\n", 2},  // unknown letter
        {"j\n", 1},       // letters are upper case
        {"L -1\n", 1},    // not a number
        {"L 0\n", 1},     // out of range
        {"L 1000001\n", 1},
        {"L 12x\n", 1},
        {"L 1 2\n", 1},  // too many words
        {"seed 4294967296\n", 1},
        {"seed\n", 1},
        {"seed -5\n", 1},
        {"\n- 2\nseed 3\n", 3},  // seed after an input line
        {"L 99999999999999999999999\n", 1},
    };
    for (const auto& [text, line] : cases) {
        ReplayScript script;
        const auto error = parse(text, script);
        ASSERT_TRUE(error) << text;
        EXPECT_EQ(error->line, line) << text;
        EXPECT_FALSE(error->message.empty());
    }
}

}  // namespace
