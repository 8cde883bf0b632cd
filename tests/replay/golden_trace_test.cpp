// Golden traces: each script's report with every service call, compared line by line with the
// expected file. They pin down the whole behaviour of the rules for the scenes they cover.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "replay_runner.h"
#include "temp_dir.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class GoldenTrace : public ::testing::TestWithParam<const char*> {};

TEST_P(GoldenTrace, MatchesTheExpectedCallsLineByLine) {
    const std::string base = std::string(GOLDEN_DIR) + "/" + GetParam();
    std::ifstream scriptFile(base + ".replay");
    ASSERT_TRUE(scriptFile) << base;
    ReplayScript script;
    const auto error = parseReplayScript(scriptFile, script);
    ASSERT_FALSE(error) << error->message;

    TempDir dir;
    std::ostringstream out;
    runReplay(script, true, dir.file("score.dat"), out);

    const std::string expected = readFile(base + ".calls");
    ASSERT_FALSE(expected.empty());
    std::istringstream got(out.str());
    std::istringstream want(expected);
    std::string gotLine;
    std::string wantLine;
    int line = 0;
    while (std::getline(want, wantLine)) {
        ++line;
        ASSERT_TRUE(std::getline(got, gotLine)) << "output ends before line " << line;
        ASSERT_EQ(gotLine, wantLine) << "first difference at line " << line;
    }
    EXPECT_FALSE(std::getline(got, gotLine)) << "output goes on after line " << line;
    EXPECT_EQ(out.str(), expected);
}

INSTANTIATE_TEST_SUITE_P(Scripts, GoldenTrace,
                         ::testing::Values("full_cycle", "hazard_death", "bell_chain",
                                           "level_rise"));

}  // namespace
