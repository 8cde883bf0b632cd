// The frame pacer: holds the game to a fixed frame rate by sleeping until a deadline that
// advances by exactly one period per frame, so frames are never skipped and the average
// rate stays exact. It also owns the single-instance mutex and seeds the random generator.
#pragma once

#include <cstdint>

#include "pacer_platform.h"
#include "random.h"
#include "services.h"

class FramePacer final : public PacerService {
public:
    // Results of sleep.
    static constexpr std::int32_t kSleepSignalled = 0;  // signalled, abandoned, or no wait
    static constexpr std::int32_t kSleepTimedOut = 1;   // time ran out, or a negative time
    static constexpr std::int32_t kSleepFailed = 2;

    // Creates the event, seeds `random` with the calendar time in seconds and asks for fine
    // waits. `platform` must outlive the pacer.
    FramePacer(PacerPlatform& platform, Random& random);
    // Closes the event and the instance mutex (closing the mutex lets a new copy start) and
    // gives back the fine waits.
    ~FramePacer() override;

    FramePacer(const FramePacer&) = delete;
    FramePacer& operator=(const FramePacer&) = delete;

    // True exactly when another holder of the named mutex exists already. The handle is kept
    // either way, so this copy keeps the mutex alive until the pacer is destroyed. A second
    // call opens the new handle before it closes the one held, so the mutex never lapses.
    bool createInstanceMutex(const char* name);

    // The next deadline becomes one 60 fps period after the clock's reading now.
    void restart() override;

    // Sleeps until the current frame's deadline, moves the deadline on by 1000 / fps ms and
    // returns how many whole milliseconds after its deadline the frame ended.
    std::int32_t waitNextFrame(std::int32_t fps) override;

    // Waits on the pacer's event for at most `milliseconds`; see the kSleep results.
    std::int32_t sleep(std::int32_t milliseconds);

    void setEvent();
    void resetEvent();

    // Milliseconds after the last restart at which the current frame is due.
    double deadline() const { return deadline_; }

private:
    static constexpr double kFirstPeriod = 1000.0 / 60.0;

    double elapsedSinceStart();

    PacerPlatform& platform_;
    PacerPlatform::Handle event_ = nullptr;
    PacerPlatform::Handle instanceMutex_ = nullptr;
    std::uint32_t startTime_ = 0;
    double deadline_ = kFirstPeriod;
};
