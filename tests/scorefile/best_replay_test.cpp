// Keeping score.rep beside score.dat: written only for a game that holds part of a new best
// record that score.dat really stores, with the kept game that holds the other part, and
// whatever step of its writing fails, score.dat is never touched and score.rep holds the old
// replays or the new ones, never a damaged file.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "best_replay.h"
#include "faulty_file_layer.h"
#include "file_update.h"
#include "replay_file.h"
#include "score_file.h"
#include "score_records.h"
#include "temp_dir.h"

namespace {

using scorefile::KeepResult;
using scorefile::Replay;
namespace rb = scorefile::replay_buttons;

constexpr std::uint16_t kRules = 3;

// The frame count also sets the generator state, so games built with different counts differ in
// their bytes even when their records agree, while equal arguments give equal games. The replay
// lasts three frames more than `frames`, because of the closing left run.
Replay gameWith(const ScoreRecord& record, std::uint32_t frames) {
    Replay r;
    r.rulesVersion = kRules;
    r.start.generatorState = frames * 2654435761u;
    r.record = record;
    r.level = 2;
    r.runs = {{rb::kJump, frames}, {rb::kLeft, 3}};
    return r;
}

// A game is kept when it improves on `before` and the record read back from score.dat holds its
// score or its chain. Comparing with the stored record, not with the game alone, is what turns
// away the case where 90 points were made but score.dat still says 40.
TEST(BestReplay, KeptOnlyForTheGameThatHoldsANewBestScore) {
    struct Case {
        const char* name;
        std::optional<ScoreRecord> stored;  // score.dat after the game over; none: no file
        ScoreRecord before;                 // the best before the game was merged in
        ScoreRecord game;
        KeepResult expected;
    };
    const Case cases[] = {
        {"first game with points", makeScoreRecord(0, 30, 2), makeScoreRecord(0, 0, 0),
         makeScoreRecord(0, 30, 2), KeepResult::Written},
        {"higher score and chain", makeScoreRecord(1, 5, 9), makeScoreRecord(0, 999999999, 8),
         makeScoreRecord(1, 5, 9), KeepResult::Written},
        {"higher score, shorter chain", makeScoreRecord(0, 50, 9), makeScoreRecord(0, 40, 9),
         makeScoreRecord(0, 50, 3), KeepResult::Written},
        {"same score, longer chain", makeScoreRecord(0, 40, 10), makeScoreRecord(0, 40, 9),
         makeScoreRecord(0, 40, 10), KeepResult::Written},
        // The kept game proves no part of the new record: the chain's game is kept alone.
        {"lower score, longer chain", makeScoreRecord(0, 40, 12), makeScoreRecord(0, 40, 9),
         makeScoreRecord(0, 10, 12), KeepResult::Written},
        {"lower score, shorter chain", makeScoreRecord(0, 40, 12), makeScoreRecord(0, 40, 12),
         makeScoreRecord(0, 10, 11), KeepResult::NotBest},
        {"lower score", makeScoreRecord(0, 40, 9), makeScoreRecord(0, 40, 9),
         makeScoreRecord(0, 39, 9), KeepResult::NotBest},
        {"the same record again", makeScoreRecord(0, 40, 9), makeScoreRecord(0, 40, 9),
         makeScoreRecord(0, 40, 9), KeepResult::NotBest},
        {"score.dat write lost: old record still there", makeScoreRecord(0, 40, 9),
         makeScoreRecord(0, 40, 9), makeScoreRecord(0, 90, 9), KeepResult::NotBest},
        {"score.dat missing", std::nullopt, makeScoreRecord(0, 0, 0), makeScoreRecord(0, 90, 9),
         KeepResult::NotBest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string scorePath = dir.file("score.dat");
        if (c.stored) {
            ASSERT_TRUE(scorefile::writeScoreFile(scorePath, *c.stored));
        }
        const std::string scoreBytes = dir.read("score.dat");
        // This earlier game has score 1 and chain 1, which match no part of the stored records in
        // the table. It can never be kept as the other half, so a written file always holds the
        // new game alone.
        const Replay old = gameWith(makeScoreRecord(0, 1, 1), 11);
        dir.write("score.rep", scorefile::encodeReplay(old));
        const Replay game = gameWith(c.game, 40);

        EXPECT_EQ(
            scorefile::keepBestReplay(scorePath, c.before, game, scorefile::systemFileLayer()),
            c.expected);
        // NotBest must leave the earlier replay byte for byte as it was, not just leave a readable
        // file.
        EXPECT_EQ(dir.read("score.rep"),
                  scorefile::encodeReplay(c.expected == KeepResult::Written ? game : old));
        EXPECT_EQ(dir.read("score.dat"), scoreBytes);
    }
}

TEST(BestReplay, ADamagedScoreFileKeepsNoReplay) {
    TempDir dir;
    // The score 90 and the chain 9 in this text are the very ones of the game below, so the
    // refusal can only come from the file as a whole being unacceptable. Numbers from a damaged
    // file count for nothing.
    dir.write("score.dat", "0\r\n90\r\n9\r\n12345");
    EXPECT_EQ(
        scorefile::keepBestReplay(dir.file("score.dat"), {}, gameWith(makeScoreRecord(0, 90, 9), 5),
                                  scorefile::systemFileLayer()),
        KeepResult::NotBest);
    EXPECT_FALSE(std::filesystem::exists(dir.file("score.rep")));
}

// Refuse and Partial differ only at writeAt, where Partial leaves half of the bytes behind; at the
// other steps both report the same failure. Crash throws before the step is carried out.
const Fault kFaults[] = {Fault::Refuse, Fault::Partial, Fault::Crash};

// A clean keep is run first to learn its steps, then each step is failed in each way, with and
// without an earlier score.rep. The new bytes go to a temporary file that replaces score.rep only
// as the last step, so a failure at an earlier step cannot reach the file under its final name.
TEST(BestReplay, EveryStepFailingInTurnLeavesScoreDatAndAWholeReplay) {
    const ScoreRecord best = makeScoreRecord(0, 77, 4);
    const Replay game = gameWith(best, 300);
    const std::string newBytes = scorefile::encodeReplay(game);
    for (const bool hadReplay : {false, true}) {
        const std::string oldBytes =
            hadReplay ? scorefile::encodeReplay(gameWith(makeScoreRecord(0, 5, 1), 9)) : "";
        // The steps of a clean keep, to fail each in turn.
        std::vector<std::string> steps;
        {
            TempDir dir;
            ASSERT_TRUE(scorefile::writeScoreFile(dir.file("score.dat"), best));
            FaultyFileLayer files(scorefile::systemFileLayer());
            ASSERT_EQ(scorefile::keepBestReplay(dir.file("score.dat"), {}, game, files),
                      KeepResult::Written);
            steps = files.steps();
        }
        // The single readAll is for score.dat: this game holds both the score and the chain, so no
        // kept game is needed and score.rep is not read. The flush comes before the replace so
        // that the new name never points to bytes still waiting to be written. A step added to the
        // keep has to be added here too.
        const std::vector<std::string> expectedSteps = {"readAll", "create", "writeAt",
                                                        "flush",   "close",  "replace"};
        ASSERT_EQ(steps, expectedSteps);
        for (std::size_t index = 0; index < steps.size(); ++index) {
            for (const Fault fault : kFaults) {
                SCOPED_TRACE(std::string(hadReplay ? "old replay, " : "no replay, ") + "step " +
                             std::to_string(index) + " " + steps[index]);
                TempDir dir;
                const std::string scorePath = dir.file("score.dat");
                ASSERT_TRUE(scorefile::writeScoreFile(scorePath, best));
                const std::string scoreBytes = dir.read("score.dat");
                if (hadReplay) dir.write("score.rep", oldBytes);

                FaultyFileLayer files(scorefile::systemFileLayer());
                files.failStep(index, fault);
                // Stays empty when the crash exception cuts the call short, which tells a crash
                // apart from a keep that reported failure.
                std::optional<KeepResult> result;
                try {
                    result = scorefile::keepBestReplay(scorePath, {}, game, files);
                } catch (const SimulatedCrash&) {
                    // The handles are let go before the files are looked at, since the next keep
                    // has to create the same temporary file again.
                    files.closeOpenHandles();
                }
                EXPECT_EQ(result.has_value(), fault != Fault::Crash);

                EXPECT_EQ(dir.read("score.dat"), scoreBytes);
                const bool exists = std::filesystem::exists(dir.file("score.rep"));
                const std::string replayBytes = exists ? dir.read("score.rep") : "";
                // An empty result is not equal to Written, so a crash falls into the other branch
                // and must leave the old state. That holds even for a crash at the replace,
                // because the exception comes before the real replace is tried.
                if (result == KeepResult::Written) {
                    EXPECT_EQ(replayBytes, newBytes);
                } else {
                    EXPECT_EQ(exists, hadReplay);
                    EXPECT_EQ(replayBytes, oldBytes);
                }
                // A keep that returns has to clean up its temporary file, whatever it reports.
                // After a crash nobody was left to do so, and the file may remain.
                if (result && steps[index] != "remove") {
                    EXPECT_FALSE(std::filesystem::exists(
                        scorefile::temporaryPathFor(dir.file("score.rep"))));
                }
                // Whatever was left behind, the next keep succeeds.
                EXPECT_EQ(
                    scorefile::keepBestReplay(scorePath, {}, game, scorefile::systemFileLayer()),
                    KeepResult::Written);
                EXPECT_EQ(dir.read("score.rep"), newBytes);
            }
        }
    }
}

// When a game holds only one half of the record, the kept game holding the other half is saved
// with it, the score's game first and the chain's game second. With record 40/12, `a` proves the
// 40 and `c` proves the 12, giving {a, c}. When `d` then raises the score to 50, it takes the
// place of `a`, and `c` stays for the chain.
TEST(BestReplay, TheOtherHalfOfTheRecordComesFromTheKeptGames) {
    const Replay a = gameWith(makeScoreRecord(0, 40, 9), 11);      // set the score and the chain
    const Replay c = gameWith(makeScoreRecord(0, 10, 12), 12);     // then only the chain
    const Replay stale = gameWith(makeScoreRecord(0, 99, 1), 13);  // beyond the record: not its
    struct Case {
        const char* name;
        std::optional<std::string> kept;  // score.rep before the game; none: no file
        ScoreRecord before;
        ScoreRecord stored;  // score.dat after the game over
        Replay game;
        std::vector<Replay> expected;  // score.rep afterwards
    };
    const Replay d = gameWith(makeScoreRecord(0, 50, 3), 14);
    // Reaches the score 45 and also equals the chain 12 that `c` had set, so it holds both halves
    // of the record 45/12 and `c` is dropped.
    const Replay e = gameWith(makeScoreRecord(0, 45, 12), 15);
    const Replay f = gameWith(makeScoreRecord(0, 10, 13), 16);
    const Case cases[] = {
        {"only the chain: the score's game is kept first",
         scorefile::encodeReplayFile({a}),
         makeScoreRecord(0, 40, 9),
         makeScoreRecord(0, 40, 12),
         c,
         {a, c}},
        {"then only the score: the chain's game stays",
         scorefile::encodeReplayFile({a, c}),
         makeScoreRecord(0, 40, 12),
         makeScoreRecord(0, 50, 12),
         d,
         {d, c}},
        {"then a game of both: kept alone",
         scorefile::encodeReplayFile({d, c}),
         makeScoreRecord(0, 50, 12),
         makeScoreRecord(0, 50, 13),
         gameWith(makeScoreRecord(0, 50, 13), 17),
         {gameWith(makeScoreRecord(0, 50, 13), 17)}},
        {"a longer chain again replaces the chain's game",
         scorefile::encodeReplayFile({a, c}),
         makeScoreRecord(0, 40, 12),
         makeScoreRecord(0, 40, 13),
         f,
         {a, f}},
        {"the score alone when no kept game has the chain",
         scorefile::encodeReplayFile({c}),
         makeScoreRecord(0, 10, 12),
         makeScoreRecord(0, 45, 12),
         e,
         {e}},
        {"no file: the chain's game alone",
         std::nullopt,
         makeScoreRecord(0, 40, 9),
         makeScoreRecord(0, 40, 12),
         c,
         {c}},
        {"a damaged file: the chain's game alone",
         std::string("GRPL\x02\x00\x02\x00", 8),
         makeScoreRecord(0, 40, 9),
         makeScoreRecord(0, 40, 12),
         c,
         {c}},
        {"a kept game beyond the record is not its own",
         scorefile::encodeReplayFile({stale}),
         makeScoreRecord(0, 40, 9),
         makeScoreRecord(0, 40, 12),
         c,
         {c}},
    };
    for (const Case& c2 : cases) {
        SCOPED_TRACE(c2.name);
        TempDir dir;
        ASSERT_TRUE(scorefile::writeScoreFile(dir.file("score.dat"), c2.stored));
        // A file that is absent, damaged or from a game outside the record only costs the other
        // half: the keep still succeeds and stores the new game alone.
        if (c2.kept) dir.write("score.rep", *c2.kept);
        EXPECT_EQ(scorefile::keepBestReplay(dir.file("score.dat"), c2.before, c2.game,
                                            scorefile::systemFileLayer()),
                  KeepResult::Written);
        EXPECT_EQ(dir.read("score.rep"), scorefile::encodeReplayFile(c2.expected));
    }
}

TEST(BestReplay, AFailedKeepOfTwoGamesLeavesScoreDatAndTheOldGames) {
    const Replay a = gameWith(makeScoreRecord(0, 40, 9), 11);
    const Replay c = gameWith(makeScoreRecord(0, 10, 12), 12);
    const ScoreRecord record = makeScoreRecord(0, 40, 12);
    const std::string oldBytes = scorefile::encodeReplayFile({a});
    const std::string newBytes = scorefile::encodeReplayFile({a, c});
    // The second readAll fetches score.rep, because `c` holds only the chain and the game for the
    // score 40 has to be found among the kept ones.
    const std::vector<std::string> expectedSteps = {"readAll", "readAll", "create", "writeAt",
                                                    "flush",   "close",   "replace"};
    for (std::size_t index = 0; index < expectedSteps.size(); ++index) {
        for (const Fault fault : kFaults) {
            SCOPED_TRACE("step " + std::to_string(index) + " " + expectedSteps[index]);
            TempDir dir;
            ASSERT_TRUE(scorefile::writeScoreFile(dir.file("score.dat"), record));
            const std::string scoreBytes = dir.read("score.dat");
            dir.write("score.rep", oldBytes);
            FaultyFileLayer files(scorefile::systemFileLayer());
            files.failStep(index, fault);
            std::optional<KeepResult> result;
            try {
                result = scorefile::keepBestReplay(dir.file("score.dat"), makeScoreRecord(0, 40, 9),
                                                   c, files);
            } catch (const SimulatedCrash&) {
                files.closeOpenHandles();
            }
            EXPECT_EQ(dir.read("score.dat"), scoreBytes);
            const std::string kept = dir.read("score.rep");
            // Only this fault can give a third outcome: the keep goes on without `a`, so the file
            // matches neither the old bytes nor the pair.
            if (index == 1 && fault != Fault::Crash) {
                // score.rep unreadable reads as no kept game: the chain's game alone proves
                // what it can, a whole file still.
                EXPECT_EQ(kept, scorefile::encodeReplayFile({c}));
                continue;
            }
            EXPECT_TRUE(kept == oldBytes || kept == newBytes);
            // The answer has to agree with the disk in both directions: Written exactly when the
            // new pair is there, and never for old bytes.
            EXPECT_EQ(kept == newBytes, result == KeepResult::Written);
            if (fault == Fault::Crash || result == KeepResult::Written) continue;
            // The steps of a clean keep, up to the failing one.
            ASSERT_GT(files.steps().size(), index);
            for (std::size_t i = 0; i <= index; ++i) EXPECT_EQ(files.steps()[i], expectedSteps[i]);
        }
    }
}

TEST(BestReplay, ABusyReplayFileIsNeverWrittenInPlace) {
    TempDir dir;
    const ScoreRecord best = makeScoreRecord(0, 77, 4);
    ASSERT_TRUE(scorefile::writeScoreFile(dir.file("score.dat"), best));
    const std::string oldBytes = scorefile::encodeReplay(gameWith(makeScoreRecord(0, 5, 1), 9));
    dir.write("score.rep", oldBytes);
    FaultyFileLayer files(scorefile::systemFileLayer());
    // As many busy answers as the keep has attempts, so the retries run out. The layer only adds
    // up the pauses, so the test does not wait for them.
    files.answerBusy(scorefile::kReplaceAttempts);
    EXPECT_EQ(scorefile::keepBestReplay(dir.file("score.dat"), {}, gameWith(best, 300), files),
              KeepResult::Failed);
    EXPECT_EQ(dir.read("score.rep"), oldBytes);
    // Opening the existing file would be the way to overwrite it in place, and a failure halfway
    // through that would damage the old replay.
    for (const std::string& step : files.steps()) EXPECT_NE(step, "openExisting");
    EXPECT_FALSE(std::filesystem::exists(scorefile::temporaryPathFor(dir.file("score.rep"))));
}

}  // namespace
