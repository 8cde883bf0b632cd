// Walks runs of held buttons one step at a time, the same way for a replay's button runs and
// a script's steps: each run's buttons for as many steps as the run lasts (a run of no steps
// is passed over), then no button once the runs have run out.
#pragma once

#include <cstdint>
#include <vector>

#include "replay_file.h"
#include "replay_play.h"
#include "replay_script.h"

// What a kind of run holds (bit n: logical button n) and for how many steps.
template <class Run>
struct HeldRun;

template <>
struct HeldRun<ScriptStep> {
    static std::uint32_t mask(const ScriptStep& step) { return step.heldMask; }
    static std::uint32_t steps(const ScriptStep& step) { return step.count; }
};

template <>
struct HeldRun<scorefile::ButtonRun> {
    static std::uint32_t mask(const scorefile::ButtonRun& run) { return heldMaskOf(run.buttons); }
    static std::uint32_t steps(const scorefile::ButtonRun& run) { return run.frames; }
};

template <class Run>
class HeldCursor {
public:
    // `runs` must outlive the cursor and stay unchanged while it walks them.
    explicit HeldCursor(const std::vector<Run>& runs) : next_(runs.begin()), end_(runs.end()) {
        passEmptyRuns();
    }

    // Every step of every run has been handed out.
    bool ended() const { return next_ == end_; }

    // The held mask of the next step; 0 once the runs have ended.
    std::uint32_t next() {
        if (next_ == end_) return 0;
        const std::uint32_t held = HeldRun<Run>::mask(*next_);
        if (++intoRun_ >= HeldRun<Run>::steps(*next_)) {
            ++next_;
            intoRun_ = 0;
            passEmptyRuns();
        }
        return held;
    }

private:
    void passEmptyRuns() {
        while (next_ != end_ && HeldRun<Run>::steps(*next_) == 0) ++next_;
    }

    typename std::vector<Run>::const_iterator next_;
    typename std::vector<Run>::const_iterator end_;
    std::uint32_t intoRun_ = 0;  // steps of the current run already handed out
};

using ScriptCursor = HeldCursor<ScriptStep>;
using ReplayCursor = HeldCursor<scorefile::ButtonRun>;
