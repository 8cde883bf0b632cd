// Writing score.dat while steps of the file layer fail or the program dies: the file must
// always hold the old record or the new one, with a valid check value, and nothing may be left
// behind that keeps the next write from succeeding.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "faulty_file_layer.h"
#include "file_update.h"
#include "score_file.h"
#include "score_records.h"
#include "temp_dir.h"

namespace {

using scorefile::FileLayer;

struct Scenario {
    const char* name;
    std::optional<ScoreRecord> old;  // score.dat before the write; none: no file
    ScoreRecord next;
    int busyReplaces;  // replaces answered Busy before the real one is tried
};

constexpr int kBusyForever = scorefile::kReplaceAttempts;

const Scenario kScenarios[] = {
    {"new record longer", makeScoreRecord(0, 5, 1), makeScoreRecord(12, 345678901, 250), 0},
    {"new record shorter", makeScoreRecord(4000000000u, 999999999, 65535), makeScoreRecord(0, 0, 0),
     0},
    {"no file yet", std::nullopt, makeScoreRecord(0, 1234, 12), 0},
    {"busy, written in place, longer", makeScoreRecord(0, 5, 1),
     makeScoreRecord(12, 345678901, 250), kBusyForever},
    {"busy, written in place, shorter", makeScoreRecord(4000000000u, 999999999, 65535),
     makeScoreRecord(0, 0, 0), kBusyForever},
    {"busy for a while", makeScoreRecord(3, 3, 3), makeScoreRecord(4, 4, 4), 3},
};

const Fault kFaults[] = {Fault::Refuse, Fault::Partial, Fault::Crash};

const char* faultName(Fault fault) {
    switch (fault) {
        case Fault::Refuse: return "refuse";
        case Fault::Partial: return "partial";
        case Fault::Crash: return "crash";
    }
    return "?";
}

struct Attempt {
    bool reportedWritten = false;
    bool crashed = false;
    std::vector<std::string> steps;
};

// One write of the scenario's new record in a fresh score.dat, with `fault` at step `index`.
Attempt writeWithFault(const TempDir& dir, const Scenario& s,
                       std::optional<std::pair<std::size_t, Fault>> fault) {
    const std::string path = dir.file("score.dat");
    if (s.old && !scorefile::writeScoreFile(path, *s.old)) ADD_FAILURE() << "old file not written";
    Attempt attempt;
    FaultyFileLayer files(scorefile::systemFileLayer());
    files.answerBusy(s.busyReplaces);
    if (fault) files.failStep(fault->first, fault->second);
    try {
        attempt.reportedWritten = scorefile::writeScoreFile(path, s.next, files);
    } catch (const SimulatedCrash&) {
        attempt.crashed = true;
        files.closeOpenHandles();
    }
    attempt.steps = files.steps();
    return attempt;
}

// score.dat holds the old record or the new one, read alike by both reading rules; after a
// fault that let the write run to its end, its bytes are exactly one of the two files.
void expectOldOrNew(const TempDir& dir, const Scenario& s, const Attempt& attempt) {
    const std::string path = dir.file("score.dat");
    if (!std::filesystem::exists(path)) {
        EXPECT_FALSE(s.old.has_value()) << "the old file was lost";
        EXPECT_FALSE(attempt.reportedWritten);
        return;
    }
    const std::string bytes = dir.read("score.dat");
    scorefile::VerifiedScore verified;
    ASSERT_TRUE(scorefile::verifyScoreBytes(bytes, verified)) << "damaged: " << bytes;
    ScoreRecord asTheGameReadsIt = makeScoreRecord(7, 7, 7);
    scorefile::readIntoRecord(path, asTheGameReadsIt);
    EXPECT_EQ(asTheGameReadsIt, verified.record);

    const bool isNew = verified.record == s.next;
    EXPECT_TRUE(isNew || (s.old && verified.record == *s.old)) << bytes;
    if (attempt.reportedWritten) {
        EXPECT_TRUE(isNew);
    }
    if (!attempt.crashed) {
        const std::string newBytes = scorefile::formatScoreFile(s.next);
        const std::string oldBytes = s.old ? scorefile::formatScoreFile(*s.old) : "";
        EXPECT_TRUE(bytes == newBytes || bytes == oldBytes) << bytes;
    }
}

// Whatever the failed write left, the next one succeeds and leaves exactly its file.
void expectNextWriteSucceeds(const TempDir& dir) {
    const ScoreRecord third = makeScoreRecord(77, 123456789, 4321);
    ASSERT_TRUE(scorefile::writeScoreFile(dir.file("score.dat"), third));
    EXPECT_EQ(dir.read("score.dat"), scorefile::formatScoreFile(third));
    EXPECT_FALSE(std::filesystem::exists(scorefile::temporaryPathFor(dir.file("score.dat"))));
}

TEST(ScoreFileFaults, EveryStepFailingInTurnKeepsTheOldOrTheNewRecord) {
    for (const Scenario& s : kScenarios) {
        SCOPED_TRACE(s.name);
        std::vector<std::string> steps;
        {
            TempDir dir;
            const Attempt clean = writeWithFault(dir, s, std::nullopt);
            EXPECT_EQ(clean.reportedWritten, s.old.has_value() || s.busyReplaces < kBusyForever);
            expectOldOrNew(dir, s, clean);
            steps = clean.steps;
        }
        ASSERT_GE(steps.size(), 8u);  // create, four writes, flush, close, replace at least
        for (std::size_t index = 0; index < steps.size(); ++index) {
            for (const Fault fault : kFaults) {
                SCOPED_TRACE("step " + std::to_string(index) + " " + steps[index] + " " +
                             faultName(fault));
                TempDir dir;
                const Attempt attempt = writeWithFault(dir, s, std::make_pair(index, fault));
                EXPECT_EQ(attempt.crashed, fault == Fault::Crash);
                expectOldOrNew(dir, s, attempt);
                // A temporary file may stay only where its removal itself failed or the
                // program died.
                if (!attempt.crashed && steps[index] != "remove") {
                    EXPECT_FALSE(std::filesystem::exists(
                        scorefile::temporaryPathFor(dir.file("score.dat"))));
                }
                expectNextWriteSucceeds(dir);
            }
        }
    }
}

TEST(ScoreFileFaults, TheWriteIsMadeOfTheExpectedSteps) {
    TempDir dir;
    const Attempt plain = writeWithFault(dir, kScenarios[0], std::nullopt);
    const std::vector<std::string> expected = {"create",  "writeAt", "writeAt", "writeAt",
                                               "writeAt", "flush",   "close",   "replace"};
    EXPECT_EQ(plain.steps, expected);
}

TEST(ScoreFileFaults, ABusyTargetIsTriedForAboutASecondThenWrittenInPlace) {
    struct Case {
        int busy;
        bool inPlace;
    };
    const Case cases[] = {{1, false},
                          {scorefile::kReplaceAttempts - 1, false},
                          {scorefile::kReplaceAttempts, true},
                          {1000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.busy);
        TempDir dir;
        const std::string path = dir.file("score.dat");
        ASSERT_TRUE(scorefile::writeScoreFile(path, makeScoreRecord(9, 999999999, 99)));
        FaultyFileLayer files(scorefile::systemFileLayer());
        files.answerBusy(c.busy);
        EXPECT_TRUE(scorefile::writeScoreFile(path, makeScoreRecord(1, 2, 3), files));
        EXPECT_EQ(dir.read("score.dat"), scorefile::formatScoreFile(makeScoreRecord(1, 2, 3)));
        EXPECT_FALSE(std::filesystem::exists(scorefile::temporaryPathFor(path)));

        const auto count = [&](const char* step) {
            return std::count(files.steps().begin(), files.steps().end(), step);
        };
        const int tries = std::min(c.busy + 1, scorefile::kReplaceAttempts);
        EXPECT_EQ(count("replace"), tries);
        EXPECT_EQ(files.pausedMilliseconds(), (tries - 1) * scorefile::kReplacePauseMilliseconds);
        EXPECT_EQ(count("openExisting"), c.inPlace ? 1 : 0);
        if (c.inPlace) {
            EXPECT_GE(files.pausedMilliseconds(), 900u);
            EXPECT_LE(files.pausedMilliseconds(), 1100u);
        }
    }
}

TEST(ScoreFileFaults, ABusyTargetThatCannotBeReadOrOpenedKeepsItsRecord) {
    // The in-place fallback needs the old content to undo a failed write; without it the
    // file is left alone.
    for (const char* step : {"readAll", "openExisting"}) {
        SCOPED_TRACE(step);
        TempDir dir;
        const std::string path = dir.file("score.dat");
        const ScoreRecord old = makeScoreRecord(5, 6, 7);
        ASSERT_TRUE(scorefile::writeScoreFile(path, old));
        FaultyFileLayer files(scorefile::systemFileLayer());
        files.answerBusy(kBusyForever);
        const std::size_t index = 7 + scorefile::kReplaceAttempts + (step[0] == 'r' ? 0 : 1);
        files.failStep(index, Fault::Refuse);
        EXPECT_FALSE(scorefile::writeScoreFile(path, makeScoreRecord(8, 8, 8), files));
        ASSERT_EQ(files.steps().at(index), step);
        EXPECT_EQ(dir.read("score.dat"), scorefile::formatScoreFile(old));
        EXPECT_FALSE(std::filesystem::exists(scorefile::temporaryPathFor(path)));
    }
}

TEST(ScoreFileFaults, AStaleTemporaryFileIsOverwritten) {
    // A program killed after creating its temporary file leaves it behind, here longer than
    // the next record; the next write truncates and replaces it.
    TempDir dir;
    const std::string path = dir.file("score.dat");
    dir.write("score.dat.tmp", std::string(5000, '9') + "\r\n1\r\n2\r\n3");
    ASSERT_TRUE(scorefile::writeScoreFile(path, makeScoreRecord(0, 42, 1)));
    EXPECT_EQ(dir.read("score.dat"), scorefile::formatScoreFile(makeScoreRecord(0, 42, 1)));
    EXPECT_FALSE(std::filesystem::exists(scorefile::temporaryPathFor(path)));
}

}  // namespace
