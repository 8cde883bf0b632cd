/*
 * Carries out the pacer's clock, event and single-copy calls with SDL and POSIX. An event handle
 * is an SDL semaphore and a mutex handle is a heap-allocated file descriptor, so each kind must go
 * back to its own close call. A null handle makes a wait fail at once and is ignored by the other
 * calls.
 */
#include "sdl_pacer_platform.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "cp932_utf8_text.h"

namespace {

SDL_sem* semaphore(PacerPlatform::Handle event) { return static_cast<SDL_sem*>(event); }

// The lock file for a mutex name: the name in UTF-8 in the runtime folder, with any slash
// (which a file name cannot hold) made an underscore.
std::string lockPath(const char* name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string file = utf8FromCp932(name);
    for (char& c : file) {
        if (c == '/') c = '_';
    }
    return std::string(runtime && *runtime ? runtime : "/tmp") + "/" + file + ".lock";
}

}  // namespace

std::uint32_t SdlPacerPlatform::nowMilliseconds() {
    return static_cast<std::uint32_t>(SDL_GetTicks64());
}

std::uint32_t SdlPacerPlatform::calendarSeconds() {
    return static_cast<std::uint32_t>(std::time(nullptr));
}

PacerPlatform::Handle SdlPacerPlatform::createEvent() { return SDL_CreateSemaphore(0); }

// An auto-reset event holds at most one signal.
void SdlPacerPlatform::setEvent(Handle event) {
    if (event && SDL_SemValue(semaphore(event)) == 0) SDL_SemPost(semaphore(event));
}

void SdlPacerPlatform::resetEvent(Handle event) {
    // Takes the signal if there is one and never blocks.
    if (event) SDL_SemTryWait(semaphore(event));
}

WaitStatus SdlPacerPlatform::waitForEvent(Handle event, std::uint32_t milliseconds) {
    if (!event) return WaitStatus::Failed;
    // A successful wait takes the count from 1 back to 0, which is the auto-reset.
    switch (SDL_SemWaitTimeout(semaphore(event), milliseconds)) {
        case 0: return WaitStatus::Signalled;
        case SDL_MUTEX_TIMEDOUT: return WaitStatus::TimedOut;
        default: return WaitStatus::Failed;
    }
}

void SdlPacerPlatform::closeEvent(Handle event) {
    if (event) SDL_DestroySemaphore(semaphore(event));
}

PacerPlatform::MutexResult SdlPacerPlatform::createOrOpenMutex(const char* name) {
    const int fd = ::open(lockPath(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Reports no other copy, as nothing was learned about one.
    if (fd < 0) return {nullptr, false};
    // The lock is tied to this open descriptor, so it must stay open for as long as this copy is
    // to count as the first.
    const bool existed = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    return {new int(fd), existed};
}

void SdlPacerPlatform::closeMutex(Handle mutex) {
    if (!mutex) return;
    auto* fd = static_cast<int*>(mutex);
    ::close(*fd);
    delete fd;
}
