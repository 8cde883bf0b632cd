#include "win32_pacer_platform.h"

#include <windows.h>

#include <ctime>
#include <string>

#include "cp932_wide_text.h"

std::uint32_t Win32PacerPlatform::nowMilliseconds() { return timeGetTime(); }

std::uint32_t Win32PacerPlatform::calendarSeconds() {
    return static_cast<std::uint32_t>(std::time(nullptr));
}

// Windows rounds waits up to its 15.6 ms tick unless a finer period is asked for; without it
// a frame's wait of 11 ms would last 15.6 ms and frames would bunch on the ticks.
void Win32PacerPlatform::beginFineWaits() { timeBeginPeriod(1); }
void Win32PacerPlatform::endFineWaits() { timeEndPeriod(1); }

PacerPlatform::Handle Win32PacerPlatform::createEvent() {
    return CreateEventW(nullptr, FALSE, FALSE, nullptr);
}

void Win32PacerPlatform::setEvent(Handle event) { SetEvent(event); }
void Win32PacerPlatform::resetEvent(Handle event) { ResetEvent(event); }

WaitStatus Win32PacerPlatform::waitForEvent(Handle event, std::uint32_t milliseconds) {
    switch (WaitForSingleObject(event, milliseconds)) {
        case WAIT_OBJECT_0: return WaitStatus::Signalled;
        case WAIT_ABANDONED: return WaitStatus::Abandoned;
        case WAIT_TIMEOUT: return WaitStatus::TimedOut;
        default: return WaitStatus::Failed;
    }
}

void Win32PacerPlatform::closeEvent(Handle event) { CloseHandle(event); }

PacerPlatform::MutexResult Win32PacerPlatform::createOrOpenMutex(const char* name) {
    const std::wstring wideName = widenFromCp932(name);
    HANDLE mutex = CreateMutexW(nullptr, FALSE, wideName.c_str());
    // Read at once: any later call may change the thread's last error.
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
    return {mutex, existed};
}

void Win32PacerPlatform::closeMutex(Handle mutex) { CloseHandle(mutex); }
