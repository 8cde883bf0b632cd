// The frame pacer's seam on the desktop: SDL's millisecond ticks (truncated to 32 bits, so they
// wrap as timeGetTime does), an SDL semaphore standing for the auto-reset event, and a lock
// file in the user's runtime folder ($XDG_RUNTIME_DIR, else /tmp) standing for the named
// mutex: the copy that holds the lock is the first; the lock goes with its process.
#pragma once

#include "pacer_platform.h"

class SdlPacerPlatform final : public PacerPlatform {
public:
    std::uint32_t nowMilliseconds() override;
    std::uint32_t calendarSeconds() override;
    // SDL's waits are already about a millisecond fine.
    void beginFineWaits() override {}
    void endFineWaits() override {}
    Handle createEvent() override;
    void setEvent(Handle event) override;
    void resetEvent(Handle event) override;
    WaitStatus waitForEvent(Handle event, std::uint32_t milliseconds) override;
    void closeEvent(Handle event) override;
    MutexResult createOrOpenMutex(const char* name) override;
    void closeMutex(Handle mutex) override;
};
