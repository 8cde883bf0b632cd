// A record sent by the ranking submitter, read from the decoded query and checked before
// anything is stored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "query_string.h"

namespace ranking {

// The query keys of a submission: name, score, longest chain, check value, comment.
inline constexpr std::string_view kNameKey = "v2";
inline constexpr std::string_view kScoreKey = "v1";
inline constexpr std::string_view kChainKey = "v3";
inline constexpr std::string_view kCheckKey = "v4";
inline constexpr std::string_view kCommentKey = "v5";

struct Submission {
    std::string name;     // UTF-8
    std::string comment;  // UTF-8
    std::uint32_t scoreHigh = 0;
    std::uint32_t scoreLow = 0;
    std::uint32_t maxChain = 0;
};

enum class Refusal {
    MalformedQuery,  // a "%" without two hexadecimal digits after it
    MissingKey,
    RepeatedKey,
    BadNumber,  // not plain decimal digits, or out of range
    WrongCheck,
    EmptyName,
    NameTooLong,       // over 25 bytes of code page 932
    CommentTooLong,    // over 70 bytes
    ControlCharacter,  // a tab, DEL or another control character
    InvalidText,       // not valid code page 932
    NotShiftJis,       // UTF-8 text with a character code page 932 has not, or not UTF-8
};

// What the refusal page says about each reason.
std::string_view describeRefusal(Refusal refusal);

struct SubmissionResult {
    std::optional<Submission> submission;
    Refusal refusal = Refusal::MalformedQuery;  // only when there is no submission
};

// True when the query carries any of the five submission keys.
bool looksLikeSubmission(const QueryParameters& parameters);

struct SplitScore {
    std::uint32_t scoreHigh = 0;
    std::uint32_t scoreLow = 0;
};
// The score as the submitter writes it: up to nine digits are the low part alone; a longer
// number is the high part followed by nine digits of low part. No value for anything but
// decimal digits or a high part beyond 32 bits.
std::optional<SplitScore> splitScore(std::string_view digits);

// Plain decimal digits within 32 bits (leading zeros allowed), else no value.
std::optional<std::uint32_t> parseUint32(std::string_view digits);

// True when the query carries a score, chain or check value: a record that states its numbers.
bool statesNumbers(const QueryParameters& parameters);

// A record sent with its replay by the web build: the name ("v2", exactly once) and the
// comment ("v5", at most once; absent is empty) in UTF-8. They must be expressible in code
// page 932 and are held to the same rules there as the submitter's texts; the numbers are
// left at zero for the re-play to fill.
SubmissionResult readWebSubmission(const QueryParameters& parameters);

// Validates the five keys (each exactly once), the numbers, the check value against the
// score-file rule, and the two texts, which are decoded from code page 932 to UTF-8.
SubmissionResult readSubmission(const QueryParameters& parameters);

}  // namespace ranking
