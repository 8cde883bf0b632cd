// The frame pacer's seam on Windows: timeGetTime, a one-millisecond timer period while the
// pacer lives, an auto-reset event with WaitForSingleObject, and the named mutex.
#pragma once

#include "pacer_platform.h"

class Win32PacerPlatform : public PacerPlatform {
public:
    std::uint32_t nowMilliseconds() override;
    std::uint32_t calendarSeconds() override;
    void beginFineWaits() override;
    void endFineWaits() override;
    Handle createEvent() override;
    void setEvent(Handle event) override;
    void resetEvent(Handle event) override;
    WaitStatus waitForEvent(Handle event, std::uint32_t milliseconds) override;
    void closeEvent(Handle event) override;
    // The name is code page 932 bytes; it reaches the system as UTF-16 (CreateMutexW).
    MutexResult createOrOpenMutex(const char* name) override;
    void closeMutex(Handle mutex) override;
};
