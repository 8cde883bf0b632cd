// Parsing one byte range strictly: anything unexpected means "whole file".
#include "byte_range.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "ascii_text.h"

namespace ranking {

namespace {

// Decimal digits, saturating at the largest value (a position past any file's end).
std::optional<std::uint64_t> digits(std::string_view text) {
    if (text.empty()) return std::nullopt;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
    return value;
}

}  // namespace

ByteRange byteRangeOf(std::string_view field, std::uint64_t length) {
    const ByteRange whole;
    constexpr std::string_view kUnit = "bytes=";
    if (field.size() < kUnit.size() || lowerCase(field.substr(0, kUnit.size())) != kUnit)
        return whole;
    const std::string_view spec = trimmed(field.substr(kUnit.size()));
    const std::size_t dash = spec.find('-');
    if (dash == std::string_view::npos) return whole;  // also covers an empty spec
    const std::string_view firstText = spec.substr(0, dash);
    const std::string_view lastText = spec.substr(dash + 1);
    const std::optional<std::uint64_t> first = digits(firstText);
    const std::optional<std::uint64_t> last = digits(lastText);
    // Several ranges, or anything but digits.
    if ((!firstText.empty() && !first) || (!lastText.empty() && !last)) return whole;
    if (!first) {
        // "-n": the last n bytes. Nothing of an empty file can be named otherwise.
        if (!last) return whole;
        if (*last == 0) return {ByteRange::Kind::Unsatisfiable};
        if (length == 0) return whole;
        return {ByteRange::Kind::Part, length - std::min(*last, length), length - 1};
    }
    if (last && *last < *first) return whole;
    if (*first >= length) return {ByteRange::Kind::Unsatisfiable};
    return {ByteRange::Kind::Part, *first, last ? std::min(*last, length - 1) : length - 1};
}

}  // namespace ranking
