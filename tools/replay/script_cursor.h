// Walks a replay script one step at a time: the buttons held at each step in turn, and none
// once the script has run out.
#pragma once

#include <cstdint>
#include <vector>

#include "replay_script.h"

class ScriptCursor {
public:
    // `script` must outlive the cursor.
    explicit ScriptCursor(const ReplayScript& script)
        : next_(script.steps.begin()),
          end_(script.steps.end()),
          left_(next_ != end_ ? next_->count : 0) {}

    // The held mask (bit n: logical button n) of the next step.
    std::uint32_t next() {
        if (next_ == end_) return 0;
        const std::uint32_t held = next_->heldMask;
        if (--left_ == 0 && ++next_ != end_) left_ = next_->count;
        return held;
    }

private:
    std::vector<ScriptStep>::const_iterator next_;
    std::vector<ScriptStep>::const_iterator end_;
    std::uint32_t left_;
};
