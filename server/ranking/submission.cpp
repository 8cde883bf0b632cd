// Reading and checking a submitted record.
#include "submission.h"

#include <array>

#include "cp932_text.h"
#include "ranking_limits.h"
#include "score_file.h"

namespace ranking {

namespace {

// Turns decoded query parameters into either a Submission or a Refusal, through two readers that
// share textRefusal. readSubmission takes a record that states its numbers: it counts the keys,
// parses the numbers, compares the check value, and only then looks at the texts, which arrive in
// code page 932. readWebSubmission takes UTF-8 texts alone, converts them to code page 932 so that
// the same limits apply, and leaves the numbers at zero. The first rule broken decides the
// Refusal, and no state is kept between calls.
constexpr std::array<std::string_view, 5> kSubmissionKeys = {kNameKey, kScoreKey, kChainKey,
                                                             kCheckKey, kCommentKey};
// Nine decimal digits always fit in 32 bits, since 999999999 is below 4294967295, so a low part
// made of digits cannot overflow.
constexpr std::size_t kLowPartDigits = 9;

bool isLeadByte(unsigned char byte) {
    // The bytes 0xA1 to 0xDF between the two ranges are half-width katakana, whole characters of
    // one byte, so a text ending in one was not split.
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool hasControlByte(std::string_view bytes) {
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Neither a lead nor a trail byte of code page 932 is below 0x40 or 0x7F, so these
        // bytes are always the control characters themselves.
        if (byte < 0x20 || byte == 0x7F) return true;
    }
    return false;
}

// The submitter cuts each text after a fixed number of bytes, which may split the last
// double-byte character. A text of exactly that length ending in a lone lead byte is such a
// cut: the half character is dropped. Anything else that does not decode is refused.
std::optional<std::string> decodeText(std::string_view bytes, std::size_t cutLength) {
    if (std::optional<std::string> text = cp932ToUtf8(bytes)) return text;
    // With a cut length above zero, the size test keeps back() from being called on an empty text.
    // A 25-byte name of twelve double-byte characters and a lone lead byte is decoded again as 24
    // bytes; the same lone byte ending an 11-byte name is refused.
    if (bytes.size() == cutLength && isLeadByte(static_cast<unsigned char>(bytes.back())))
        return cp932ToUtf8(bytes.substr(0, bytes.size() - 1));
    return std::nullopt;
}

SubmissionResult refuse(Refusal refusal) { return {std::nullopt, refusal}; }

// The byte and character rules both kinds of record hold their code page 932 texts to.
std::optional<Refusal> textRefusal(std::string_view name, std::string_view comment) {
    // Sizes are bytes of code page 932, not characters, so callers must pass texts in that
    // encoding. An empty comment passes, an empty name does not.
    if (name.empty()) return Refusal::EmptyName;
    if (name.size() > kNameMaxBytes) return Refusal::NameTooLong;
    if (comment.size() > kCommentMaxBytes) return Refusal::CommentTooLong;
    if (hasControlByte(name) || hasControlByte(comment)) return Refusal::ControlCharacter;
    return std::nullopt;
}

}  // namespace

std::string_view describeRefusal(Refusal refusal) {
    switch (refusal) {
        case Refusal::MalformedQuery: return "The address contains a broken escape sequence.";
        case Refusal::MissingKey: return "A field of the record is missing.";
        case Refusal::RepeatedKey: return "A field of the record is given more than once.";
        case Refusal::BadNumber: return "A number of the record is not valid.";
        case Refusal::WrongCheck: return "The check value does not match the record.";
        case Refusal::EmptyName: return "The name is empty.";
        // The limits are written out in this sentence and the next, so they have to change
        // together with kNameMaxBytes and kCommentMaxBytes.
        case Refusal::NameTooLong: return "The name is longer than 25 bytes.";
        case Refusal::CommentTooLong: return "The comment is longer than 70 bytes.";
        case Refusal::ControlCharacter:
            return "The name or the comment contains a control character (such as a tab).";
        case Refusal::InvalidText: return "The name or the comment is not valid Shift-JIS text.";
        case Refusal::NotShiftJis:
            return "The name or the comment holds a character that Shift-JIS cannot hold.";
    }
    return "The record was refused.";
}

bool looksLikeSubmission(const QueryParameters& parameters) {
    // One key is enough, so an incomplete record still counts as a submission and can be answered
    // with MissingKey.
    for (std::string_view key : kSubmissionKeys)
        if (countKey(parameters, key) > 0) return true;
    return false;
}

bool statesNumbers(const QueryParameters& parameters) {
    // The name and comment are left out because a web record carries just those: "v2" with "v5"
    // adds up to 0, while "v2" with "v4" gives 1.
    return countKey(parameters, kScoreKey) + countKey(parameters, kChainKey) +
               countKey(parameters, kCheckKey) >
           0;
}

SubmissionResult readWebSubmission(const QueryParameters& parameters) {
    // After this test findValue has a name to return, which the dereference below depends on. The
    // comment may be absent, so its pointer is checked instead.
    if (countKey(parameters, kNameKey) == 0) return refuse(Refusal::MissingKey);
    if (countKey(parameters, kNameKey) > 1 || countKey(parameters, kCommentKey) > 1)
        return refuse(Refusal::RepeatedKey);
    const std::string* comment = findValue(parameters, kCommentKey);
    const std::optional<std::string> nameBytes = utf8ToCp932(*findValue(parameters, kNameKey));
    const std::optional<std::string> commentBytes = utf8ToCp932(comment ? *comment : "");
    if (!nameBytes || !commentBytes) return refuse(Refusal::NotShiftJis);
    // The limits apply after conversion: nine kana take 27 bytes in UTF-8 but 18 in code page 932,
    // and so fit in a name.
    if (const std::optional<Refusal> refusal = textRefusal(*nameBytes, *commentBytes))
        return refuse(*refusal);
    // Stored as code page 932 reads back, so a text looks the same whichever way it came.
    std::optional<std::string> name = cp932ToUtf8(*nameBytes);
    std::optional<std::string> storedComment = cp932ToUtf8(*commentBytes);
    if (!name || !storedComment) return refuse(Refusal::NotShiftJis);
    Submission submission;
    submission.name = std::move(*name);
    submission.comment = std::move(*storedComment);
    // The refusal beside a submission is only a filler, so callers must test the submission first.
    return {std::move(submission), Refusal::MalformedQuery};
}

std::optional<std::uint32_t> parseUint32(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Testing after every digit keeps value within 32 bits before the next multiplication, so
        // the 64-bit sum cannot overflow however long the text is. 4294967295 passes and
        // 4294967296 gives no value.
        if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

std::optional<SplitScore> splitScore(std::string_view digits) {
    // An empty text also takes this branch, and parseUint32 refuses it.
    if (digits.size() <= kLowPartDigits) {
        const std::optional<std::uint32_t> low = parseUint32(digits);
        if (!low) return std::nullopt;
        return SplitScore{0, *low};
    }
    // At least ten digits remain here, so the high part is never empty. "12345678901" splits into
    // high 12 and low 345678901.
    const std::optional<std::uint32_t> high =
        parseUint32(digits.substr(0, digits.size() - kLowPartDigits));
    const std::optional<std::uint32_t> low =
        parseUint32(digits.substr(digits.size() - kLowPartDigits));
    if (!high || !low) return std::nullopt;
    return SplitScore{*high, *low};
}

SubmissionResult readSubmission(const QueryParameters& parameters) {
    // Every key is proved present exactly once before any value is read, so the findValue results
    // below can be dereferenced.
    for (std::string_view key : kSubmissionKeys) {
        const std::size_t count = countKey(parameters, key);
        if (count == 0) return refuse(Refusal::MissingKey);
        if (count > 1) return refuse(Refusal::RepeatedKey);
    }
    const std::optional<SplitScore> score = splitScore(*findValue(parameters, kScoreKey));
    const std::optional<std::uint32_t> chain = parseUint32(*findValue(parameters, kChainKey));
    const std::optional<std::uint32_t> check = parseUint32(*findValue(parameters, kCheckKey));
    if (!score || !chain || !check) return refuse(Refusal::BadNumber);

    ScoreRecord record;
    record.scoreHigh = score->scoreHigh;
    record.scoreLow = score->scoreLow;
    record.maxChain = *chain;
    // The check value is worked out from the parsed numbers, so leading zeros in the query make no
    // difference to it.
    if (scorefile::checkValue(record) != *check) return refuse(Refusal::WrongCheck);

    const std::string& nameBytes = *findValue(parameters, kNameKey);
    const std::string& commentBytes = *findValue(parameters, kCommentKey);
    // This runs on the raw bytes because UTF-8 text can be longer than its source. decodeText then
    // uses the same limits as its cut lengths.
    if (const std::optional<Refusal> refusal = textRefusal(nameBytes, commentBytes))
        return refuse(*refusal);
    std::optional<std::string> name = decodeText(nameBytes, kNameMaxBytes);
    std::optional<std::string> comment = decodeText(commentBytes, kCommentMaxBytes);
    if (!name || !comment) return refuse(Refusal::InvalidText);

    Submission submission;
    submission.name = std::move(*name);
    submission.comment = std::move(*comment);
    submission.scoreHigh = record.scoreHigh;
    submission.scoreLow = record.scoreLow;
    submission.maxChain = record.maxChain;
    return {std::move(submission), Refusal::MalformedQuery};
}

}  // namespace ranking
