// The recorder in a session of games: score.rep always proves the best score that score.dat
// holds, it is written only after score.dat, and a replay that cannot be written leaves
// score.dat as the game wrote it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../scorefile/faulty_file_layer.h"
#include "recorded_session.h"
#include "replay_verifier.h"
#include "score_file.h"

namespace {

bool higherScore(const ScoreRecord& a, const ScoreRecord& b) {
    return a.scoreHigh > b.scoreHigh || (a.scoreHigh == b.scoreHigh && a.scoreLow > b.scoreLow);
}

TEST(ReplayRecorder, ScoreRepProvesTheBestScoreOfScoreDatAfterEveryGame) {
    RecordedSession session(20261217);
    HumanLikeInput input(2);
    ScoreRecord best;
    std::string expectedReplay;  // bytes of the game that holds the best score; none yet
    int replaced = 0;
    std::string scores;
    for (int game = 0; game < 12; ++game) {
        SCOPED_TRACE("game " + std::to_string(game));
        const PlayedGame played = session.playGame(input);
        scores += " " + std::to_string(played.record.scoreLow) + "/" +
                  std::to_string(played.record.maxChain);

        // The merge of the game over, and whether this game now holds the record's score.
        ScoreRecord merged = best;
        if (higherScore(played.record, merged)) {
            merged.scoreHigh = played.record.scoreHigh;
            merged.scoreLow = played.record.scoreLow;
        }
        merged.maxChain = std::max(merged.maxChain, played.record.maxChain);
        const bool holdsScore = !higherScore(merged, played.record);
        if (!(merged == best) && holdsScore) {
            expectedReplay = scorefile::encodeReplay(played.replay);
            ++replaced;
        }
        best = merged;

        scorefile::VerifiedScore stored;
        ASSERT_TRUE(scorefile::readVerified(session.dir.file("score.dat"), stored));
        EXPECT_EQ(stored.record, best);
        if (expectedReplay.empty()) {
            EXPECT_FALSE(std::filesystem::exists(session.dir.file("score.rep")));
            continue;
        }
        const std::string replay = session.dir.read("score.rep");
        EXPECT_EQ(replay, expectedReplay);
        const VerifyResult proven = verifyReplayFile(replay);
        ASSERT_TRUE(proven.outcome) << proven.refusal;
        EXPECT_EQ(proven.outcome->record.scoreHigh, stored.record.scoreHigh);
        EXPECT_EQ(proven.outcome->record.scoreLow, stored.record.scoreLow);
    }
    EXPECT_GE(replaced, 2) << "the session should beat its record more than once:" << scores;
}

TEST(ReplayRecorder, NothingIsKeptBeforeTheGameOverScreenIsLeft) {
    RecordedSession session(5);
    EXPECT_FALSE(session.recorder.lastGame());
    HumanLikeInput input(3);
    session.playGame(input, false);
    ASSERT_TRUE(session.recorder.lastGame());
    EXPECT_FALSE(session.recorder.lastKeep());
    EXPECT_FALSE(std::filesystem::exists(session.dir.file("score.dat")));
    EXPECT_FALSE(std::filesystem::exists(session.dir.file("score.rep")));
}

TEST(ReplayRecorder, AReplayThatCannotBeWrittenLeavesScoreDatAsTheGameWroteIt) {
    // A first game that scores, found by trying input seeds.
    std::uint32_t inputSeed = 0;
    for (;; ++inputSeed) {
        ASSERT_LT(inputSeed, 50u);
        HumanLikeInput input(inputSeed);
        if (RecordedSession(8).playGame(input).record.scoreLow > 0) break;
    }
    // The replay's own steps fail in turn; score.dat goes through the system's file layer as
    // the game writes it, and score.rep through the failing one.
    for (std::size_t failing = 0; failing < 6; ++failing) {
        SCOPED_TRACE("replay step " + std::to_string(failing));
        FaultyFileLayer files(scorefile::systemFileLayer());
        files.failStep(failing, Fault::Refuse);
        RecordedSession session(8, files);
        HumanLikeInput input(inputSeed);
        const PlayedGame played = session.playGame(input);

        scorefile::VerifiedScore stored;
        ASSERT_TRUE(scorefile::readVerified(session.dir.file("score.dat"), stored));
        EXPECT_EQ(stored.record, played.record);
        ASSERT_TRUE(session.recorder.lastKeep());
        EXPECT_NE(*session.recorder.lastKeep(), scorefile::KeepResult::Written)
            << files.steps().at(failing);
        EXPECT_FALSE(std::filesystem::exists(session.dir.file("score.rep")));
    }
}

}  // namespace
