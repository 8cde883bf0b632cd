// A game of 100,060 frames, recorded by the replay benchmark's bot: it plays on at level 99,
// where every block comes back as a hazard and only bells keep the player up, with about a
// hundred objects in each list. The short games of the other tests never get there. Should the
// rules' behaviour change under the same rules version, its re-play no longer reaches the
// record the replay claims and this fails: raise the version and record the game again
// (`replay-bench --write-replay 100000 FILE`).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "replay_verifier.h"

namespace {

TEST(LongGame, ALevel99GameStillProvesItsRecord) {
    std::ifstream in(LEVEL_99_GAME, std::ios::binary);
    ASSERT_TRUE(in) << LEVEL_99_GAME;
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const VerifyResult result = verifyReplayFile(bytes);
    ASSERT_TRUE(result.outcome) << result.refusal;
    EXPECT_EQ(result.outcome->level, 99u);
    EXPECT_EQ(result.outcome->frames, 100060u);
    EXPECT_GT(result.outcome->record.maxChain, 1000u);
}

}  // namespace
