// The score's decimal text.
#include "score_value.h"

// High 12 and low 345 give "12000000345"; without the padding they would read as "12345".
std::string formatScoreValue(std::uint32_t scoreHigh, std::uint32_t scoreLow) {
    std::string low = std::to_string(scoreLow);
    if (scoreHigh == 0) return low;
    constexpr std::size_t kLowPartDigits = 9;
    if (low.size() < kLowPartDigits) low.insert(0, kLowPartDigits - low.size(), '0');
    return std::to_string(scoreHigh) + low;
}
