// The replay script: an optional seed, then the buttons held for each run of steps.
//   seed N          0 to 4294967295, only before the first input line (default 1)
//   BUTTONS [COUNT] '-' or letters L (button 0), R (button 1), J (button 4); COUNT steps,
//                   1 to 1000000 (default 1)
// '#' starts a comment; blank lines are ignored.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

struct ScriptStep {
    std::uint32_t heldMask = 0;  // bit n set: logical button n is held
    std::uint32_t count = 1;
};

struct ReplayScript {
    std::uint32_t seed = 1;
    std::vector<ScriptStep> steps;
};

struct ScriptError {
    int line = 0;
    std::string message;
};

inline constexpr std::uint32_t kMaxStepsPerLine = 1000000;

// Reads a whole script; returns the first error found, or nothing when it is valid.
std::optional<ScriptError> parseReplayScript(std::istream& input, ReplayScript& script);
