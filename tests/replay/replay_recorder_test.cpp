// The recorder in a session of games: score.rep always proves the best score that score.dat
// holds, it is written only after score.dat, and a replay that cannot be written leaves
// score.dat as the game wrote it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../scorefile/faulty_file_layer.h"
#include "memory_score_store.h"
#include "recorded_session.h"
#include "replay_verifier.h"
#include "rules_version.h"
#include "score_file.h"

namespace {

// The high part decides first and the low part only breaks a tie in it, so high 1 with low 0 beats
// high 0 with low 500. Equal scores are not higher, which leaves a tied record with the game that
// set it.
bool higherScore(const ScoreRecord& a, const ScoreRecord& b) {
    return a.scoreHigh > b.scoreHigh || (a.scoreHigh == b.scoreHigh && a.scoreLow > b.scoreLow);
}

// The test keeps its own model of the record and of the replay bytes that should prove it, and
// after each game compares both with the files on disk.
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
        // The chain is merged apart from the score, so the best record may join the score of one
        // game to the chain of another.
        merged.maxChain = std::max(merged.maxChain, played.record.maxChain);
        // The merged score is at least the played one, so this means the two are equal, and a game
        // that only ties the best score holds it too.
        const bool holdsScore = !higherScore(merged, played.record);
        // With a best of score 50 and chain 3, a game of 50 and 2 changes nothing and the earlier
        // replay stays, while 50 and 4 changes the record and takes the replay's place. The
        // expected bytes are those of a single game, but a game that raises only the chain is kept
        // as a second one, so a new seed has to give a session without such a game.
        if (!(merged == best) && holdsScore) {
            expectedReplay = scorefile::encodeReplay(played.replay);
            ++replaced;
        }
        best = merged;

        scorefile::VerifiedScore stored;
        ASSERT_TRUE(scorefile::readVerified(session.dir.file("score.dat"), stored));
        EXPECT_EQ(stored.record, best);
        // score.dat has to be readable after the first game even if that game beat nothing;
        // score.rep appears only once a game has changed the record.
        if (expectedReplay.empty()) {
            EXPECT_FALSE(std::filesystem::exists(session.dir.file("score.rep")));
            continue;
        }
        const std::string replay = session.dir.read("score.rep");
        EXPECT_EQ(replay, expectedReplay);
        // Equal bytes show that the right game was stored; playing it again shows that it reaches
        // the score in score.dat.
        const VerifyResult proven = verifyReplayFile(replay);
        ASSERT_TRUE(proven.outcome) << proven.refusal;
        EXPECT_EQ(proven.outcome->record.scoreHigh, stored.record.scoreHigh);
        EXPECT_EQ(proven.outcome->record.scoreLow, stored.record.scoreLow);
    }
    // With two or more replacements the session covers overwriting an existing score.rep as well
    // as creating it.
    EXPECT_GE(replaced, 2) << "the session should beat its record more than once:" << scores;
}

TEST(ReplayRecorder, AGameThatRaisesOnlyTheChainIsKeptBesideTheGameOfTheScore) {
    // A session in which a game raises the chain but not the score, found by trying seeds.
    for (std::uint32_t seed = 0; seed < 40; ++seed) {
        RecordedSession session(7000 + seed);
        HumanLikeInput input(seed);
        ScoreRecord best;
        std::optional<scorefile::Replay> scoreGame;
        for (int game = 0; game < 12; ++game) {
            const PlayedGame played = session.playGame(input);
            const bool raisesScore = higherScore(played.record, best);
            // With a best of score 40 and chain 2, a game of score 10 and chain 5 is such a game.
            const bool onlyChain = !raisesScore && played.record.maxChain > best.maxChain;
            if (raisesScore) {
                best.scoreHigh = played.record.scoreHigh;
                best.scoreLow = played.record.scoreLow;
            }
            best.maxChain = std::max(best.maxChain, played.record.maxChain);
            // A chain raised before any game has scored has no score's game to stand beside, so
            // the session simply goes on with the merged best.
            if (!onlyChain || !scoreGame) {
                if (raisesScore) scoreGame = played.replay;
                continue;
            }
            SCOPED_TRACE("seed " + std::to_string(seed) + ", game " + std::to_string(game));
            scorefile::VerifiedScore stored;
            ASSERT_TRUE(scorefile::readVerified(session.dir.file("score.dat"), stored));
            ASSERT_EQ(stored.record, best);
            const std::string file = session.dir.read("score.rep");
            const auto read = scorefile::decodeReplayFile(file, kRulesVersion);
            ASSERT_EQ(read.games.size(), 2u) << read.reason;
            // The order in the file matters: the score's game comes first and the chain's second,
            // and the level proven below is that of the first.
            EXPECT_EQ(read.games[0], *scoreGame);
            EXPECT_EQ(read.games[1], played.replay);
            const VerifyResult proven = verifyRecord(file, stored.record);
            ASSERT_TRUE(proven.outcome) << proven.refusal;
            EXPECT_EQ(proven.outcome->level, read.games[0].level);
            return;
        }
    }
    FAIL() << "no session raised only the chain";
}

TEST(ReplayRecorder, TheStoreIsAskedToKeepTheReplayRightAfterTheRecord) {
    RecordingServices rec;
    MemoryScoreStore store;
    Services services = rec.services;
    // Only the score store differs from the recording services, so its list of calls shows the
    // order in which the game and the recorder use it.
    Services withStore{services.graphics, services.textures, services.input, services.sound,
                       services.music,    services.pacer,    store};
    RecordedGame recorded(withStore);
    recorded.game().random.seed(3);
    recorded.game().loadResources();
    // Title, a press, a game of human-like play to its game over, the game-over screen left.
    const std::uint32_t jump = 1u << 4;
    // Stops as soon as the game is over, even in the middle of a hold. The steps that leave the
    // game-over screen are taken separately below, so the store can be checked before and after
    // them.
    const auto stepHolding = [&](std::uint32_t mask, std::uint32_t steps) {
        rec.input.setHeld(mask);
        for (std::uint32_t i = 0; i < steps && recorded.game().scene != Scene::GameOver; ++i) {
            recorded.step();
        }
    };
    stepHolding(0, 2);
    stepHolding(jump, 1);
    stepHolding(0, 1);
    HumanLikeInput input(3);
    // The limit counts holds, not frames; a game that does not end fails the assertion below
    // instead of looping forever.
    for (int i = 0; i < 5000 && recorded.game().scene != Scene::GameOver; ++i) {
        const ButtonHold hold = input.next();
        stepHolding(hold.heldMask, hold.frames);
    }
    ASSERT_EQ(recorded.game().scene, Scene::GameOver);
    // Reaching the game over saves nothing yet; both saves wait until its screen is left.
    EXPECT_EQ(store.calls, std::vector<std::string>{"load"});
    // One step with every button up separates a button still held from play from the new press
    // that leaves the screen.
    rec.input.setHeld(0);
    recorded.step();
    rec.input.setHeld(jump);
    recorded.step();
    ASSERT_EQ(recorded.game().scene, Scene::LoadResources);
    EXPECT_EQ(store.calls, (std::vector<std::string>{"load", "saveRecord", "saveReplay"}));
    // The record saved is the one the rules hold; the replay kept is the game just played.
    ASSERT_TRUE(store.scoreFile);
    EXPECT_EQ(*store.scoreFile, scorefile::formatScoreFile(recorded.game().best));
    ASSERT_TRUE(recorded.recorder().lastKeep());
    ASSERT_TRUE(recorded.recorder().lastGame());
    // Both outcomes are accepted because the game may beat nothing. In that case the best record
    // is still the empty one and no replay may have been stored.
    if (*recorded.recorder().lastKeep() == scorefile::KeepResult::Written) {
        EXPECT_EQ(store.replayFile, scorefile::encodeReplay(*recorded.recorder().lastGame()));
    } else {
        EXPECT_EQ(recorded.game().best, ScoreRecord{});
        EXPECT_FALSE(store.replayFile);
    }

    // A record that could not be saved keeps no replay either.
    store.failRecordSaves = true;
    // Cleared so that the list checked at the end holds the calls of the second game only, which
    // begins with a load of its own.
    store.calls.clear();
    Game& game = recorded.game();
    stepHolding(0, 3);  // load, title
    stepHolding(jump, 1);
    stepHolding(0, 1);
    for (int i = 0; i < 5000 && game.scene != Scene::GameOver; ++i) {
        const ButtonHold hold = input.next();
        stepHolding(hold.heldMask, hold.frames);
    }
    ASSERT_EQ(game.scene, Scene::GameOver);
    // May be empty if the first game kept nothing; the comparison below holds in either case.
    const std::optional<std::string> before = store.replayFile;
    rec.input.setHeld(0);
    recorded.step();
    rec.input.setHeld(jump);
    recorded.step();
    // The replay is still offered to the store after the failed save, so it is the unchanged
    // replay file, not the list of calls, that shows nothing was kept.
    EXPECT_EQ(store.calls, (std::vector<std::string>{"load", "saveRecord", "saveReplay"}));
    EXPECT_EQ(store.replayFile, before);
}

TEST(ReplayRecorder, NothingIsKeptBeforeTheGameOverScreenIsLeft) {
    RecordedSession session(5);
    EXPECT_FALSE(session.recorder.lastGame());
    HumanLikeInput input(3);
    // With false the session stops on the game-over screen. The finished game can already be read
    // from the recorder, but no attempt to keep it has been made and neither file exists.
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
        // Gives up after 50 input seeds. A scoring game is needed because one that beats no record
        // would have no replay to write, and the failing steps would never be reached.
        ASSERT_LT(inputSeed, 50u);
        HumanLikeInput input(inputSeed);
        if (RecordedSession(8).playGame(input).record.scoreLow > 0) break;
    }
    // The replay's own steps fail in turn; score.dat goes through the system's file layer as
    // the game writes it, and score.rep through the failing one.
    for (std::size_t failing = 0; failing < 6; ++failing) {
        SCOPED_TRACE("replay step " + std::to_string(failing));
        FaultyFileLayer files(scorefile::systemFileLayer());
        // Each round builds a new layer, session and input, so no fault or file carries over.
        // Session seed 8 with the input seed found above repeats the same scoring game, and only
        // the failing step differs.
        files.failStep(failing, Fault::Refuse);
        RecordedSession session(8, files);
        HumanLikeInput input(inputSeed);
        const PlayedGame played = session.playGame(input);

        scorefile::VerifiedScore stored;
        ASSERT_TRUE(scorefile::readVerified(session.dir.file("score.dat"), stored));
        EXPECT_EQ(stored.record, played.record);
        ASSERT_TRUE(session.recorder.lastKeep());
        // A result must be present, which shows that keeping was tried, and it must not be the
        // written one.
        EXPECT_NE(*session.recorder.lastKeep(), scorefile::KeepResult::Written)
            << files.steps().at(failing);
        EXPECT_FALSE(std::filesystem::exists(session.dir.file("score.rep")));
    }
}

}  // namespace
