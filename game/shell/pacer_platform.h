// The seam between the frame pacer and the platform: a millisecond clock, the calendar clock
// that seeds the random generator, one waitable event and the named single-instance mutex.
// The Windows realisation is a thin wrapper over timeGetTime, timeBeginPeriod, time,
// CreateEvent, SetEvent, ResetEvent, WaitForSingleObject, CreateMutex and CloseHandle.
#pragma once

#include <cstdint>

// How a wait on the event ended (WAIT_OBJECT_0, WAIT_ABANDONED, WAIT_TIMEOUT, WAIT_FAILED).
enum class WaitStatus { Signalled, Abandoned, TimedOut, Failed };

class PacerPlatform {
public:
    // An event or mutex of the system; null means none (creation failed or not yet made).
    using Handle = void*;

    // The result of creating or opening the named mutex.
    struct MutexResult {
        Handle handle;        // kept by the pacer in either case; null when creation failed
        bool alreadyExisted;  // the system reported that the mutex existed before
    };

    virtual ~PacerPlatform() = default;

    // Milliseconds since an arbitrary origin, wrapping at 2^32; only differences are used.
    virtual std::uint32_t nowMilliseconds() = 0;
    // The current calendar time in whole seconds, truncated to 32 bits.
    virtual std::uint32_t calendarSeconds() = 0;

    // Asks the system for waits of about one millisecond (Windows otherwise rounds them up to
    // its 15.6 ms tick), and gives the request back. The pacer holds it for its lifetime.
    virtual void beginFineWaits() = 0;
    virtual void endFineWaits() = 0;

    // An unnamed auto-reset event, initially unsignalled; null on failure.
    virtual Handle createEvent() = 0;
    virtual void setEvent(Handle event) = 0;
    virtual void resetEvent(Handle event) = 0;
    // Waits at most `milliseconds` (positive) for the event to be signalled.
    virtual WaitStatus waitForEvent(Handle event, std::uint32_t milliseconds) = 0;
    virtual void closeEvent(Handle event) = 0;

    // Creates the named mutex, not owned, or opens it when it exists. `name` is a
    // zero-terminated code page 932 byte string.
    virtual MutexResult createOrOpenMutex(const char* name) = 0;
    virtual void closeMutex(Handle mutex) = 0;
};
