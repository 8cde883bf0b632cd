// Parsing of replay scripts, with an error naming the first bad line.
#include "replay_script.h"

#include <sstream>

namespace {

// A whole token of decimal digits no larger than `limit`.
bool parseNumber(const std::string& token, std::uint64_t limit, std::uint64_t& value) {
    // Twenty digits are enough for any 64-bit value; leading zeros count towards the length.
    // Checking the limit after each digit stops the loop early, so with the 32-bit limit used for
    // seeds the value cannot wrap.
    if (token.empty() || token.size() > 20) return false;
    value = 0;
    for (char c : token) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > limit) return false;
    }
    return true;
}

// An empty result means success. Letters may come in any order and repeat without effect: "LJ" and
// "JLJ" both give bits 0 and 4, a mask of 17.
std::optional<std::string> parseButtons(const std::string& token, std::uint32_t& mask) {
    mask = 0;
    // The dash means no buttons just when it is the whole token; "L-" is refused as an unknown
    // letter.
    if (token == "-") return std::nullopt;
    for (char c : token) {
        switch (c) {
            case 'L': mask |= 1u << 0; break;
            case 'R': mask |= 1u << 1; break;
            case 'J': mask |= 1u << 4; break;
            default: return "unknown button letter '" + std::string(1, c) + "'";
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<ScriptError> parseReplayScript(std::istream& input, ReplayScript& script) {
    // Earlier contents are discarded at once. After an error the script still holds what was read
    // before the bad line.
    script = ReplayScript{};
    std::string line;
    int lineNumber = 0;
    while (std::getline(input, line)) {
        ++lineNumber;
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> tokens;
        for (std::string token; words >> token;) tokens.push_back(token);
        // Blank and comment-only lines are skipped but were already counted, so error line numbers
        // match the text.
        if (tokens.empty()) continue;

        const auto fail = [lineNumber](std::string message) {
            return std::optional<ScriptError>(ScriptError{lineNumber, std::move(message)});
        };
        if (tokens[0] == "seed") {
            // Several seed lines may precede the first step, and the last one wins.
            if (!script.steps.empty()) return fail("seed after the first input line");
            std::uint64_t seed = 0;
            if (tokens.size() != 2 || !parseNumber(tokens[1], UINT32_MAX, seed)) {
                return fail("seed needs one number from 0 to 4294967295");
            }
            script.seed = static_cast<std::uint32_t>(seed);
            continue;
        }
        if (tokens.size() > 2) return fail("too many words");
        ScriptStep step;
        if (auto error = parseButtons(tokens[0], step.heldMask)) return fail(*error);
        // "J 30" holds jump for 30 steps; a lone "J" keeps the step's default count. Zero is
        // refused, so a written count always yields at least one step.
        if (tokens.size() == 2) {
            std::uint64_t count = 0;
            if (!parseNumber(tokens[1], kMaxStepsPerLine, count) || count == 0) {
                return fail("count must be a number from 1 to " + std::to_string(kMaxStepsPerLine));
            }
            step.count = static_cast<std::uint32_t>(count);
        }
        script.steps.push_back(step);
    }
    return std::nullopt;
}
