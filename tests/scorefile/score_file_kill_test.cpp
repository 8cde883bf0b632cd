// A program writing score.dat over and over is killed at random moments, many times: each
// time, score.dat still reads as a valid record, and the next write succeeds and leaves no
// temporary file behind. Kills that land between two writes prove nothing, so the test goes on
// (within a bound) until enough of them landed inside a write, while the temporary file existed.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "file_update.h"
#include "score_file.h"
#include "temp_dir.h"

namespace {

constexpr int kKills = 200;
// Kills that must land inside a write; the writer spends most of its time writing, so a
// shortfall after kMaxKills means the writer never got as far as its temporary file.
constexpr int kKillsInsideAWrite = 20;
constexpr int kMaxKills = 2000;
// How long the writer runs after its first record before it is killed: at most a few writes'
// worth, so that the kills fall all over a write's steps.
constexpr long kLongestRunMicroseconds = 3000;

// The writer's first record is in score.dat: from then on it is inside its loop of writes, so a
// kill lands in a write rather than in the program's start (which a sanitizer makes long).
bool waitForTheWritersFirstRecord(const std::string& path) {
    for (int tries = 0; tries < 20000; ++tries) {
        scorefile::VerifiedScore verified;
        if (scorefile::readVerified(path, verified) && verified.record.scoreLow != 0) return true;
        timespec pause{0, 500000};
        ::nanosleep(&pause, nullptr);
    }
    return false;
}

void sleepMicroseconds(long microseconds) {
    timespec remaining{0, microseconds * 1000};
    while (::nanosleep(&remaining, &remaining) != 0) {
    }
}

TEST(ScoreFileKill, AWriterKilledAtRandomMomentsNeverLeavesADamagedFile) {
    TempDir dir;
    const std::string path = dir.file("score.dat");
    ScoreRecord seed;  // record 0 of the writer's pattern
    ASSERT_TRUE(scorefile::writeScoreFile(path, seed));

    std::mt19937 random(12345);
    std::uniform_int_distribution<long> delay(0, kLongestRunMicroseconds);
    int killedWhileTemporaryExisted = 0;
    int kill = 0;
    for (; kill < kKills || (killedWhileTemporaryExisted < kKillsInsideAWrite && kill < kMaxKills);
         ++kill) {
        SCOPED_TRACE(kill);
        const std::string directory = dir.path().string();
        char* const argv[] = {const_cast<char*>(SCORE_WRITE_LOOP),
                              const_cast<char*>(directory.c_str()), nullptr};
        pid_t child = 0;
        ASSERT_EQ(::posix_spawn(&child, SCORE_WRITE_LOOP, nullptr, nullptr, argv, environ), 0);
        const bool started = waitForTheWritersFirstRecord(path);
        if (started) sleepMicroseconds(delay(random));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Killed in its loop of writes; never a write error.
        if (!WIFSIGNALED(status)) FAIL() << "writer ended by itself with status " << status;
        ASSERT_TRUE(started) << "the writer wrote no record within 10 s";

        if (std::filesystem::exists(scorefile::temporaryPathFor(path)))
            ++killedWhileTemporaryExisted;
        scorefile::VerifiedScore verified;
        ASSERT_TRUE(scorefile::readVerified(path, verified)) << dir.read("score.dat");
        EXPECT_EQ(verified.record.scoreHigh, 0u);
        EXPECT_EQ(verified.record.maxChain, verified.record.scoreLow % 1000);

        // The next write goes through whatever the killed one left.
        ASSERT_TRUE(scorefile::writeScoreFile(path, seed));
        ASSERT_EQ(dir.read("score.dat"), scorefile::formatScoreFile(seed));
        ASSERT_FALSE(std::filesystem::exists(scorefile::temporaryPathFor(path)));
    }
    RecordProperty("kills", kill);
    RecordProperty("killed_while_temporary_existed", killedWhileTemporaryExisted);
    EXPECT_GE(killedWhileTemporaryExisted, kKillsInsideAWrite) << "of " << kill << " kills";
}

}  // namespace
