#include "frame_pacer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fake_pacer_platform.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

constexpr double kPeriod = 1000.0 / 60.0;

class FramePacerTest : public ::testing::Test {
protected:
    FakePacerPlatform platform;
    Random random;
    std::unique_ptr<FramePacer> pacer = std::make_unique<FramePacer>(platform, random);

    // Restarts at `startClock` and forgets the calls made so far.
    void restartAt(std::uint32_t startClock) {
        platform.clock = startClock;
        pacer->restart();
        platform.calls.clear();
        platform.waits.clear();
    }
};

TEST_F(FramePacerTest, ConstructionCreatesTheEventAndSeedsTheGeneratorWithCalendarSeconds) {
    FakePacerPlatform other;
    other.seconds = 1700000000u;
    Random seeded;
    FramePacer created(other, seeded);

    EXPECT_THAT(other.calls, ElementsAre("createEvent"));
    Random sameSeed;
    sameSeed.seed(1700000000u);
    Random nextSeed;
    nextSeed.seed(1700000001u);
    std::vector<std::int32_t> drawn, expected, fromNextSecond;
    for (int i = 0; i < 8; ++i) {
        drawn.push_back(seeded.next());
        expected.push_back(sameSeed.next());
        fromNextSecond.push_back(nextSeed.next());
    }
    EXPECT_EQ(drawn, expected);
    EXPECT_NE(drawn, fromNextSecond);
}

TEST_F(FramePacerTest, AFiveMillisecondFrameWaitsElevenAndEndsOnItsDeadline) {
    restartAt(1000);
    platform.clock += 5;

    EXPECT_EQ(pacer->waitNextFrame(60), 0);  // ends at 16 ms: 0.67 ms early, truncated to 0
    EXPECT_THAT(platform.calls, ElementsAre("resetEvent event", "wait event 11", "setEvent event"));
    EXPECT_EQ(platform.clock, 1016u);
    EXPECT_DOUBLE_EQ(pacer->deadline(), 2 * kPeriod);
}

TEST_F(FramePacerTest, AFortyMillisecondFrameDoesNotWaitAndTheNextFrameCatchesUp) {
    restartAt(0);
    platform.clock = 40;

    EXPECT_EQ(pacer->waitNextFrame(60), 23);
    EXPECT_DOUBLE_EQ(pacer->deadline(), 2 * kPeriod);
    EXPECT_EQ(pacer->waitNextFrame(60), 6);  // deadline 33.33 is still behind the clock
    EXPECT_THAT(platform.calls, IsEmpty());  // negative remaining times touch nothing

    EXPECT_EQ(pacer->waitNextFrame(60), 0);  // deadline 50: back to waiting
    EXPECT_THAT(platform.waits, ElementsAre(10u));
}

TEST_F(FramePacerTest, SuccessiveDeadlinesAreWholePeriodsAfterTheStart) {
    restartAt(500);
    EXPECT_DOUBLE_EQ(pacer->deadline(), 1000.0 / 60.0);
    const double expected[] = {100.0 / 3.0, 50.0, 200.0 / 3.0, 250.0 / 3.0};
    for (double deadline : expected) {
        pacer->waitNextFrame(60);
        EXPECT_DOUBLE_EQ(pacer->deadline(), deadline);
    }
    // Frames of zero length end at the whole milliseconds 16, 33, 50, 66 after the start.
    EXPECT_THAT(platform.waits, ElementsAre(16u, 17u, 17u, 16u));
}

TEST_F(FramePacerTest, RestartPutsTheDeadlineOnePeriodAfterTheNewStart) {
    restartAt(0);
    for (int frame = 0; frame < 10; ++frame) {
        pacer->waitNextFrame(60);
    }
    restartAt(5000);
    EXPECT_DOUBLE_EQ(pacer->deadline(), kPeriod);
    platform.clock += 3;
    pacer->waitNextFrame(60);
    EXPECT_THAT(platform.waits, ElementsAre(13u));
}

// A long run with uneven frame steps and waits that overrun by up to 2 ms, as with a coarse
// timer: every frame k still ends within [k*1000/60 - 1, k*1000/60 + 2] ms of the start, so
// the error never accumulates. Expected times are exact integer arithmetic (60 * t vs
// 1000 * k). The cumulative double deadline may lie a few millionths of a millisecond below
// a whole value such as 200 (frame 12), hence the closed lower bound; the deadline itself is
// compared with k*1000/60 to far below a millisecond.
TEST_F(FramePacerTest, DeadlinesDoNotDriftOverAHundredThousandFrames) {
    const std::uint32_t start = 0xFFF00000u;  // the clock also wraps during the run
    restartAt(start);
    std::uint32_t overrun = 0;
    platform.waitLasts = [&overrun](std::uint32_t ms) { return ms + overrun; };

    for (std::int64_t frame = 1; frame <= 100000; ++frame) {
        platform.clock += static_cast<std::uint32_t>((frame * 7) % 12);  // 0 to 11 ms of work
        overrun = static_cast<std::uint32_t>(frame % 3);
        const std::int32_t late = pacer->waitNextFrame(60);

        const std::int64_t ended = static_cast<std::uint32_t>(platform.clock - start);
        ASSERT_GE(60 * ended, 1000 * frame - 60) << "frame " << frame;
        ASSERT_LE(60 * ended, 1000 * frame + 120) << "frame " << frame;
        ASSERT_GE(late, 0) << "frame " << frame;
        ASSERT_LE(late, 2) << "frame " << frame;
        ASSERT_NEAR(pacer->deadline(), static_cast<double>(frame + 1) * 1000.0 / 60.0, 1e-5)
            << "frame " << frame;
    }
}

TEST_F(FramePacerTest, AfterAStallFramesRunBackToBackUntilTheyHaveCaughtUp) {
    restartAt(0);
    for (int frame = 1; frame <= 3; ++frame) {
        pacer->waitNextFrame(60);
    }
    platform.clock += 105;  // a stall: the clock is now at 155 ms, frame 4 was due at 66.67
    platform.waits.clear();

    std::vector<std::int32_t> lateness;
    for (int frame = 4; frame <= 9; ++frame) {
        lateness.push_back(pacer->waitNextFrame(60));
    }
    EXPECT_THAT(platform.waits, IsEmpty());  // frames 4 to 9 (due by 150 ms) did not wait
    for (std::size_t i = 1; i < lateness.size(); ++i) {
        EXPECT_LT(lateness[i], lateness[i - 1]);
    }
    EXPECT_EQ(lateness.front(), 88);
    EXPECT_GE(lateness.back(), 4);
    EXPECT_LE(lateness.back(), 5);

    EXPECT_EQ(pacer->waitNextFrame(60), 0);  // frame 10 is due at 166.67: no frame skipped
    EXPECT_THAT(platform.waits, ElementsAre(11u));
}

// The same frames paced from different start readings, some of which make the clock wrap
// past 2^32 during the run, wait and report exactly the same.
TEST_F(FramePacerTest, TheWrapOfTheClockDoesNotDisturbTheElapsedTime) {
    auto run = [this](std::uint32_t startClock) {
        restartAt(startClock);
        std::vector<std::int32_t> results;
        for (std::uint32_t frame = 1; frame <= 12; ++frame) {
            platform.clock += (frame * 5) % 23;
            results.push_back(pacer->waitNextFrame(60));
        }
        results.push_back(static_cast<std::int32_t>(platform.clock - startClock));
        return std::make_pair(platform.waits, results);
    };
    const auto reference = run(0);
    for (std::uint32_t startClock : {0xFFFFFFFDu, 0xFFFFFFF0u, 0xFFFFFF80u, 0x7FFFFFF0u}) {
        EXPECT_EQ(run(startClock), reference) << "start " << startClock;
    }
}

TEST_F(FramePacerTest, ARemainingTimeBetweenMinusOneAndOneMeansNoWait) {
    struct Case {
        std::uint32_t frameEnd;  // ms after the restart; the deadline is 16.67
        std::int32_t late;
    };
    for (const Case& c : {Case{16, 0}, Case{17, 0}}) {
        restartAt(0);
        platform.clock = c.frameEnd;
        EXPECT_EQ(pacer->waitNextFrame(60), c.late) << c.frameEnd;
        EXPECT_THAT(platform.waits, IsEmpty()) << c.frameEnd;
    }
    platform.calls.clear();
    EXPECT_EQ(pacer->sleep(0), FramePacer::kSleepSignalled);
    EXPECT_THAT(platform.calls, ElementsAre("resetEvent event", "setEvent event"));
}

TEST_F(FramePacerTest, ANegativeSleepTimesOutWithoutTouchingTheEvent) {
    restartAt(0);
    for (std::int32_t time : {-1, -23, INT32_MIN}) {
        EXPECT_EQ(pacer->sleep(time), FramePacer::kSleepTimedOut) << time;
    }
    EXPECT_THAT(platform.calls, IsEmpty());
}

TEST_F(FramePacerTest, WaitStatusesMapToSleepResults) {
    struct Case {
        WaitStatus status;
        std::int32_t result;
    };
    const Case cases[] = {
        {WaitStatus::Signalled, FramePacer::kSleepSignalled},
        {WaitStatus::Abandoned, FramePacer::kSleepSignalled},
        {WaitStatus::TimedOut, FramePacer::kSleepTimedOut},
        {WaitStatus::Failed, FramePacer::kSleepFailed},
    };
    for (const Case& c : cases) {
        platform.calls.clear();
        platform.waitAnswer = c.status;
        EXPECT_EQ(pacer->sleep(7), c.result) << static_cast<int>(c.status);
        EXPECT_THAT(platform.calls,
                    ElementsAre("resetEvent event", "wait event 7", "setEvent event"));
    }
}

TEST(FramePacerWithoutEvent, WaitsFailAtOnceAndPacingGoesOn) {
    FakePacerPlatform platform;
    platform.eventCreationFails = true;
    Random random;
    {
        FramePacer pacer(platform, random);
        EXPECT_EQ(pacer.sleep(5), FramePacer::kSleepFailed);
        EXPECT_EQ(pacer.sleep(0), FramePacer::kSleepSignalled);
        pacer.restart();
        platform.clock = 5;
        EXPECT_EQ(pacer.waitNextFrame(60), -11);  // no wait: ends 11.67 ms early
        EXPECT_DOUBLE_EQ(pacer.deadline(), 2 * kPeriod);
    }
    EXPECT_THAT(platform.calls, ElementsAre("createEvent"));  // nothing done with a null event
}

TEST_F(FramePacerTest, InstanceMutexReportsOnlyAnExistingMutex) {
    struct Case {
        const char* what;
        bool handleMade;
        bool alreadyExisted;
        bool result;
    };
    const Case cases[] = {
        {"first copy", true, false, false},
        {"second copy", true, true, true},
        {"creation failed", false, false, false},
        {"creation failed, stale existence report", false, true, false},
    };
    const char* name = "\x93\xf1\x8f\x64\x8b\x4e\x93\xae";  // code page 932 bytes
    for (const Case& c : cases) {
        FakePacerPlatform local;
        local.mutexAnswer = {c.handleMade ? local.mutexHandle() : nullptr, c.alreadyExisted};
        {
            FramePacer created(local, random);
            EXPECT_EQ(created.createInstanceMutex(name), c.result) << c.what;
        }
        std::vector<std::string> expected{"createEvent", std::string("createMutex ") + name,
                                          "closeEvent event"};
        if (c.handleMade) {
            expected.push_back("closeMutex mutex");  // kept even when it already existed
        }
        EXPECT_EQ(local.calls, expected) << c.what;
    }
}

TEST_F(FramePacerTest, DestructorClosesTheEventAndTheMutex) {
    pacer->createInstanceMutex("game");
    platform.calls.clear();
    pacer.reset();
    EXPECT_THAT(platform.calls, ElementsAre("closeEvent event", "closeMutex mutex"));
}

TEST_F(FramePacerTest, TakingTheMutexAgainOpensTheNewHandleBeforeClosingTheOld) {
    EXPECT_FALSE(pacer->createInstanceMutex("game"));
    // This copy's own handle keeps the mutex alive, so the second call finds it existing.
    platform.mutexAnswer = {platform.otherMutexHandle(), true};
    EXPECT_TRUE(pacer->createInstanceMutex("game"));
    pacer.reset();
    EXPECT_THAT(platform.calls,
                ElementsAre("createEvent", "createMutex game", "createMutex game",
                            "closeMutex mutex", "closeEvent event", "closeMutex otherMutex"));
}

TEST_F(FramePacerTest, FineWaitsAreHeldForThePacersLifetime) {
    EXPECT_EQ(platform.fineWaitRequests, 1);
    FakePacerPlatform other;
    {
        FramePacer second(other, random);
        EXPECT_EQ(other.fineWaitRequests, 1);
    }
    EXPECT_EQ(other.fineWaitRequests, 0);
    pacer.reset();
    EXPECT_EQ(platform.fineWaitRequests, 0);
}

TEST_F(FramePacerTest, TheFrameRateMovesTheDeadlineButTheFirstPeriodAfterARestartIsASixtieth) {
    // Frames that take no time: each wait lasts until its deadline.
    struct Case {
        std::int32_t fps;
        double period;
    };
    const Case cases[] = {{30, 1000.0 / 30.0}, {60, kPeriod}, {120, 1000.0 / 120.0}};
    for (const Case& c : cases) {
        restartAt(5000);
        std::vector<std::uint32_t> expectedWaits;
        double deadline = kPeriod;  // whatever the rate, the first deadline is a 60th after
        for (int frame = 0; frame < 6; ++frame) {
            EXPECT_DOUBLE_EQ(pacer->deadline(), deadline) << c.fps << " fps, frame " << frame;
            const std::uint32_t elapsed = platform.clock - 5000u;
            expectedWaits.push_back(static_cast<std::uint32_t>(deadline - elapsed));
            pacer->waitNextFrame(c.fps);
            deadline += c.period;
        }
        EXPECT_EQ(platform.waits, expectedWaits) << c.fps << " fps";
        // A restart puts the first period back to a 60th, even after frames at another rate.
        restartAt(9000);
        EXPECT_DOUBLE_EQ(pacer->deadline(), kPeriod) << c.fps << " fps";
        platform.clock += 1;
        pacer->waitNextFrame(c.fps);
        EXPECT_THAT(platform.waits, ElementsAre(15u)) << c.fps << " fps";
    }
}

}  // namespace
