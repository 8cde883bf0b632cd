// Keeping score.rep beside score.dat: written only for the game that holds a new best score
// that score.dat really stores, and whatever step of its writing fails, score.dat is never
// touched and score.rep holds the old replay or the new one, never a damaged file.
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

Replay gameWith(const ScoreRecord& record, std::uint32_t frames) {
    Replay r;
    r.rulesVersion = kRules;
    r.start.generatorState = frames * 2654435761u;
    r.record = record;
    r.level = 2;
    r.runs = {{rb::kJump, frames}, {rb::kLeft, 3}};
    return r;
}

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
        {"lower score, longer chain", makeScoreRecord(0, 40, 12), makeScoreRecord(0, 40, 9),
         makeScoreRecord(0, 10, 12), KeepResult::NotBest},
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
        const Replay old = gameWith(makeScoreRecord(0, 1, 1), 11);
        dir.write("score.rep", scorefile::encodeReplay(old));
        const Replay game = gameWith(c.game, 40);

        EXPECT_EQ(
            scorefile::keepBestReplay(scorePath, c.before, game, scorefile::systemFileLayer()),
            c.expected);
        EXPECT_EQ(dir.read("score.rep"),
                  scorefile::encodeReplay(c.expected == KeepResult::Written ? game : old));
        EXPECT_EQ(dir.read("score.dat"), scoreBytes);
    }
}

TEST(BestReplay, ADamagedScoreFileKeepsNoReplay) {
    TempDir dir;
    dir.write("score.dat", "0\r\n90\r\n9\r\n12345");
    EXPECT_EQ(
        scorefile::keepBestReplay(dir.file("score.dat"), {}, gameWith(makeScoreRecord(0, 90, 9), 5),
                                  scorefile::systemFileLayer()),
        KeepResult::NotBest);
    EXPECT_FALSE(std::filesystem::exists(dir.file("score.rep")));
}

const Fault kFaults[] = {Fault::Refuse, Fault::Partial, Fault::Crash};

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
                std::optional<KeepResult> result;
                try {
                    result = scorefile::keepBestReplay(scorePath, {}, game, files);
                } catch (const SimulatedCrash&) {
                    files.closeOpenHandles();
                }
                EXPECT_EQ(result.has_value(), fault != Fault::Crash);

                EXPECT_EQ(dir.read("score.dat"), scoreBytes);
                const bool exists = std::filesystem::exists(dir.file("score.rep"));
                const std::string replayBytes = exists ? dir.read("score.rep") : "";
                if (result == KeepResult::Written) {
                    EXPECT_EQ(replayBytes, newBytes);
                } else {
                    EXPECT_EQ(exists, hadReplay);
                    EXPECT_EQ(replayBytes, oldBytes);
                }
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

TEST(BestReplay, ABusyReplayFileIsNeverWrittenInPlace) {
    TempDir dir;
    const ScoreRecord best = makeScoreRecord(0, 77, 4);
    ASSERT_TRUE(scorefile::writeScoreFile(dir.file("score.dat"), best));
    const std::string oldBytes = scorefile::encodeReplay(gameWith(makeScoreRecord(0, 5, 1), 9));
    dir.write("score.rep", oldBytes);
    FaultyFileLayer files(scorefile::systemFileLayer());
    files.answerBusy(scorefile::kReplaceAttempts);
    EXPECT_EQ(scorefile::keepBestReplay(dir.file("score.dat"), {}, gameWith(best, 300), files),
              KeepResult::Failed);
    EXPECT_EQ(dir.read("score.rep"), oldBytes);
    for (const std::string& step : files.steps()) EXPECT_NE(step, "openExisting");
    EXPECT_FALSE(std::filesystem::exists(scorefile::temporaryPathFor(dir.file("score.rep"))));
}

}  // namespace
