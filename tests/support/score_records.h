// A score record from its three numbers, in the order score.dat stores them.
#pragma once

#include <cstdint>

#include "score_record.h"

inline ScoreRecord makeScoreRecord(std::uint32_t high, std::uint32_t low, std::uint32_t chain) {
    ScoreRecord r;
    r.scoreHigh = high;
    r.scoreLow = low;
    r.maxChain = chain;
    return r;
}
