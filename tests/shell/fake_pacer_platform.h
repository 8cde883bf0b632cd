// A scripted PacerPlatform: a millisecond clock the test sets, waits that move that clock on
// by as long as they are made to last, and a log of every event and mutex call.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pacer_platform.h"

class FakePacerPlatform final : public PacerPlatform {
public:
    std::uint32_t clock = 0;    // what nowMilliseconds answers
    std::uint32_t seconds = 0;  // what calendarSeconds answers
    bool eventCreationFails = false;
    WaitStatus waitAnswer = WaitStatus::TimedOut;
    // How long a wait of the requested length really lasts (a coarse timer lasts longer).
    std::function<std::uint32_t(std::uint32_t)> waitLasts = [](std::uint32_t ms) { return ms; };
    MutexResult mutexAnswer{mutexHandle(), false};
    // Requests for fine waits not yet given back.
    int fineWaitRequests = 0;

    // Every call on the event and the mutex, e.g. "resetEvent event", "wait event 11".
    std::vector<std::string> calls;
    std::vector<std::uint32_t> waits;  // requested lengths of the waits, in order

    Handle eventHandle() { return &eventToken_; }
    Handle mutexHandle() { return &mutexToken_; }
    Handle otherMutexHandle() { return &otherMutexToken_; }

    std::uint32_t nowMilliseconds() override { return clock; }
    std::uint32_t calendarSeconds() override { return seconds; }

    void beginFineWaits() override { ++fineWaitRequests; }
    void endFineWaits() override { --fineWaitRequests; }

    Handle createEvent() override {
        calls.push_back("createEvent");
        return eventCreationFails ? nullptr : eventHandle();
    }
    void setEvent(Handle event) override { calls.push_back("setEvent " + nameOf(event)); }
    void resetEvent(Handle event) override { calls.push_back("resetEvent " + nameOf(event)); }
    WaitStatus waitForEvent(Handle event, std::uint32_t milliseconds) override {
        calls.push_back("wait " + nameOf(event) + " " + std::to_string(milliseconds));
        waits.push_back(milliseconds);
        clock += waitLasts(milliseconds);
        return waitAnswer;
    }
    void closeEvent(Handle event) override { calls.push_back("closeEvent " + nameOf(event)); }

    MutexResult createOrOpenMutex(const char* name) override {
        calls.push_back(std::string("createMutex ") + name);
        return mutexAnswer;
    }
    void closeMutex(Handle mutex) override { calls.push_back("closeMutex " + nameOf(mutex)); }

private:
    std::string nameOf(Handle handle) {
        if (handle == eventHandle()) return "event";
        if (handle == mutexHandle()) return "mutex";
        if (handle == otherMutexHandle()) return "otherMutex";
        return handle == nullptr ? "null" : "unknown";
    }

    char eventToken_ = 0;
    char mutexToken_ = 0;
    char otherMutexToken_ = 0;
};
