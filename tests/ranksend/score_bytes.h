// Builds the bytes of score.dat for the ranking tests: three record numbers and a check
// value, one per line with CR LF between them.
#pragma once

#include <cstdint>
#include <string>

#include "score_file.h"

inline std::uint32_t checkOf(std::uint32_t high, std::uint32_t low, std::uint32_t chain) {
    ScoreRecord record;
    record.scoreHigh = high;
    record.scoreLow = low;
    record.maxChain = chain;
    return scorefile::checkValue(record);
}

inline std::string scoreBytes(std::uint32_t high, std::uint32_t low, std::uint32_t chain,
                              std::uint32_t check) {
    return std::to_string(high) + "\r\n" + std::to_string(low) + "\r\n" + std::to_string(chain) +
           "\r\n" + std::to_string(check);
}

// A file as the game writes it: the check value matches the record.
inline std::string validScoreBytes(std::uint32_t high, std::uint32_t low, std::uint32_t chain) {
    return scoreBytes(high, low, chain, checkOf(high, low, chain));
}
