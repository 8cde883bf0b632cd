// Frame pacing against a cumulative deadline, the single-instance mutex and the seeding of
// the game's random generator.
#include "frame_pacer.h"

#include "whole_milliseconds.h"

FramePacer::FramePacer(PacerPlatform& platform, Random& random)
    : platform_(platform), event_(platform.createEvent()) {
    random.seed(platform_.calendarSeconds());
    platform_.beginFineWaits();
}

FramePacer::~FramePacer() {
    if (event_ != nullptr) {
        platform_.closeEvent(event_);
        event_ = nullptr;
    }
    if (instanceMutex_ != nullptr) {
        platform_.closeMutex(instanceMutex_);
        instanceMutex_ = nullptr;
    }
    platform_.endFineWaits();
}

bool FramePacer::createInstanceMutex(const char* name) {
    // A second call replaces the handle. The new one is opened while the old one is still
    // held: were the old one closed first, a mutex held by this copy alone would vanish for a
    // moment, the new call would report no other copy, and another copy could start between.
    const PacerPlatform::MutexResult result = platform_.createOrOpenMutex(name);
    if (instanceMutex_ != nullptr) {
        platform_.closeMutex(instanceMutex_);
    }
    instanceMutex_ = result.handle;
    // A failed creation never counts as "another copy is running".
    return result.handle != nullptr && result.alreadyExisted;
}

void FramePacer::restart() {
    startTime_ = platform_.nowMilliseconds();
    deadline_ = kFirstPeriod;
}

double FramePacer::elapsedSinceStart() {
    // Unsigned 32-bit difference: correct across the wrap of the clock at 2^32.
    const std::uint32_t elapsed = platform_.nowMilliseconds() - startTime_;
    return static_cast<double>(elapsed);
}

std::int32_t FramePacer::waitNextFrame(std::int32_t fps) {
    const std::int32_t remaining = wholeMillisecondsTowardZero(deadline_ - elapsedSinceStart());
    sleep(remaining);
    const std::int32_t late = wholeMillisecondsTowardZero(elapsedSinceStart() - deadline_);
    // The deadline is cumulative, never re-based on the clock: a late frame is caught up by
    // the following ones instead of shifting every later deadline.
    deadline_ += 1000.0 / static_cast<double>(fps);
    return late;
}

std::int32_t FramePacer::sleep(std::int32_t milliseconds) {
    if (milliseconds < 0) {
        return kSleepTimedOut;
    }
    resetEvent();
    WaitStatus status = WaitStatus::Signalled;
    if (milliseconds > 0) {
        status = event_ != nullptr
                     ? platform_.waitForEvent(event_, static_cast<std::uint32_t>(milliseconds))
                     : WaitStatus::Failed;  // waiting on no event fails at once
    }
    setEvent();
    switch (status) {
        case WaitStatus::Signalled:
        case WaitStatus::Abandoned: return kSleepSignalled;
        case WaitStatus::TimedOut: return kSleepTimedOut;
        case WaitStatus::Failed: break;
    }
    return kSleepFailed;
}

void FramePacer::setEvent() {
    if (event_ != nullptr) {
        platform_.setEvent(event_);
    }
}

void FramePacer::resetEvent() {
    if (event_ != nullptr) {
        platform_.resetEvent(event_);
    }
}
