// Entry numbers and dates as text.
#include "entry_format.h"

#include <ctime>

#include "score_value.h"

namespace ranking {

namespace {

// Formats a score pair or seconds since 1970 as text. Both date forms share one gmtime_r and
// strftime helper, so they are UTC whatever the server's time zone, and a time gmtime_r cannot
// break down becomes "?".
std::string utcText(std::int64_t secondsSinceEpoch, const char* format) {
    const auto time = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm parts{};
    if (!gmtime_r(&time, &parts)) return "?";
    // Room for both formats: the longer one takes 20 characters with a four-digit year.
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, format, &parts);
    return std::string(text, length);
}

}  // namespace

std::string scoreText(const RankingEntry& entry) {
    return formatScoreValue(entry.scoreHigh, entry.scoreLow);
}

std::string shortDateText(std::int64_t secondsSinceEpoch) {
    return utcText(secondsSinceEpoch, "%Y-%m-%d %H:%M");
}

std::string isoDateText(std::int64_t secondsSinceEpoch) {
    return utcText(secondsSinceEpoch, "%Y-%m-%dT%H:%M:%SZ");
}

}  // namespace ranking
