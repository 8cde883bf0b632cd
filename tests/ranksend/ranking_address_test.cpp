/*
 * Builds ranking request addresses from a script address, a name, a comment and the text of a
 * score file, and compares them with addresses put together by hand. The tests go from the inside
 * out: first the score's decimal form, then whole requests with their cuts, escapes and refusals,
 * then the order in which inputs are read, and last the size limit of the address. Helpers supply
 * a valid record and cut single fields out of a finished address, so that a test on one text does
 * not depend on the other fields.
 */
#include "ranking_address.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "ranking_limits.h"
#include "score_bytes.h"

namespace {

constexpr std::string_view kScript = "http://example.test/ranking/mof_ranking.cgi";

// Address for a record of 0, 500, 7 (a valid file), so that only the texts vary.
std::string addressFor(std::string_view name, std::string_view comment) {
    // The file has to pass verification, since a refused request has an empty address and the
    // field helpers would find no markers in it.
    const std::string file = validScoreBytes(0, 500, 7);
    const RankingRequest request = makeRankingRequest(kScript, name, comment, file);
    EXPECT_EQ(request.outcome, RankingOutcome::Ready);
    return request.address;
}

// Every byte as "%" and two lowercase hexadecimal digits.
std::string percentEscaped(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        char hex[4];
        // The cast matters where char is signed: 0x82 would otherwise be widened to ffffff82 and
        // cut to "%ff" by the four-byte buffer. That buffer holds "%", two digits and the closing
        // zero.
        std::snprintf(hex, sizeof hex, "%%%02x", static_cast<unsigned char>(c));
        out += hex;
    }
    return out;
}

// Takes what lies between the two markers, each four characters long. This works because an "&"
// typed into the name arrives as "%26" and cannot be mistaken for the next field.
std::string nameField(const std::string& address) {
    const std::size_t start = address.find("?v2=") + 4;
    return address.substr(start, address.find("&v1=") - start);
}

// The comment is the last field, so it runs to the end of the address.
std::string commentField(const std::string& address) {
    return address.substr(address.find("&v5=") + 4);
}

TEST(FormatScoreValue, WritesTheHighPartBeforeTheLowPartPaddedToNineDigits) {
    struct Case {
        std::uint32_t high;
        std::uint32_t low;
        std::string_view expected;
    };
    // Padding applies only behind a nonzero high part: 1 and 2345 give "1" and "000002345", while
    // 0 and 12345 give just "12345".
    const Case cases[] = {
        {0, 12345, "12345"},
        {1, 2345, "1000002345"},
        {0, 0, "0"},
        {1, 0, "1000000000"},
        {12, 999999999, "12999999999"},
        {0, 4294967295u, "4294967295"},
        // A low part beyond nine digits is written whole, never cut.
        {4294967295u, 4294967295u, "42949672954294967295"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatScoreValue(c.high, c.low), c.expected) << c.high << " " << c.low;
}

TEST(MakeRankingRequest, PutsTheFiveFieldsInOrderWithNothingBetweenThem) {
    const RankingRequest request =
        makeRankingRequest(kScript, "N", "hi", validScoreBytes(0, 500, 7));
    ASSERT_EQ(request.outcome, RankingOutcome::Ready);
    EXPECT_EQ(request.address, std::string(kScript) + "?v2=N&v1=500&v3=7&v4=" +
                                   std::to_string(checkOf(0, 500, 7)) + "&v5=hi");
}

// The file lists high part, low part, chain and check value. Leading spaces and mixed line ends
// are accepted, and 3 with 42 becomes 3 followed by 000000042.
TEST(MakeRankingRequest, SendsTheCheckValueAsReadAndTheHighPartOfTheScore) {
    const std::uint32_t check = checkOf(3, 42, 99);
    const RankingRequest request =
        makeRankingRequest(kScript, "a", "b", "  3\r\n42\n99\r\n" + std::to_string(check) + "\r\n");
    ASSERT_EQ(request.outcome, RankingOutcome::Ready);
    EXPECT_EQ(request.address, std::string(kScript) + "?v2=a&v1=3000000042&v3=99&v4=" +
                                   std::to_string(check) + "&v5=b");
}

TEST(MakeRankingRequest, CutsTheNameAfter25BytesAndTheCommentAfter70) {
    const std::string thirtyBytes = "abcdefghijklmnopqrstuvwxyz0123";
    // 35 double-byte characters (70 bytes) and one more: only the 35 are sent.
    std::string longComment;
    // 36 characters make 72 bytes, so the cut at 70 falls exactly between two characters.
    for (int i = 0; i < 36; ++i) longComment += "\x82\xa0";
    // A cut inside a double-byte character keeps its lead byte alone.
    const std::string splitName = std::string(24, 'n') + "\x82\xa0";
    // 69 + 2 = 71 bytes: the 70th is the lead byte 0x82, and its second byte is lost. The name
    // above does the same with 24 + 2 = 26 bytes and a cut at 25.
    const std::string splitComment = std::string(69, 'c') + "\x82\xa0";

    EXPECT_EQ(nameField(addressFor(thirtyBytes, "x")), thirtyBytes.substr(0, 25));
    EXPECT_EQ(commentField(addressFor("x", longComment)), longComment.substr(0, 70));
    EXPECT_EQ(nameField(addressFor(splitName, "x")), std::string(24, 'n') + "\x82");
    EXPECT_EQ(commentField(addressFor("x", splitComment)), std::string(69, 'c') + "\x82");
    // The cut counts bytes of the text, before escaping.
    EXPECT_EQ(nameField(addressFor(std::string(30, '&'), "x")),
              percentEscaped(std::string(25, '&')));
}

TEST(MakeRankingRequest, SendsAFullWidthSpaceForAnEmptyComment) {
    const std::string address = addressFor("N", "");
    // The two bytes of the space stand in the address as they are, not as "%81%40".
    const std::string ending = "&v5=\x81\x40";
    ASSERT_GE(address.size(), ending.size());
    EXPECT_EQ(address.substr(address.size() - ending.size()), ending);
}

// Spaces count as a name and are not trimmed. A text that begins with a zero byte counts as empty:
// as a name it is refused, as a comment it is replaced by the full-width space.
TEST(MakeRankingRequest, AcceptsAnyNonEmptyNameAndStopsATextAtAZeroByte) {
    EXPECT_EQ(nameField(addressFor("   ", "x")), "   ");
    // The explicit length keeps the bytes behind the zero in the string; without it the literal
    // would end at "ab" and test nothing.
    EXPECT_EQ(nameField(addressFor(std::string("ab\0cd", 5), "x")), "ab");
    EXPECT_EQ(commentField(addressFor("x", std::string("\0cd", 3))), "\x81\x40");

    const std::string file = validScoreBytes(0, 500, 7);
    EXPECT_EQ(makeRankingRequest(kScript, "", "x", file).outcome, RankingOutcome::NameEmpty);
    EXPECT_EQ(makeRankingRequest(kScript, std::string("\0ab", 3), "x", file).outcome,
              RankingOutcome::NameEmpty);
}

TEST(MakeRankingRequest, RefusesAMissingShortOrAlteredScoreFile) {
    // Belongs to 0, 500, 7, so a case that changes one number but keeps this check value must be
    // refused.
    const std::uint32_t check = checkOf(0, 500, 7);
    struct Case {
        const char* what;
        std::optional<std::string> file;
    };
    // 4294967296 is 2 to the power of 32, one more than an unsigned 32-bit number can hold.
    const Case cases[] = {
        {"missing", std::nullopt},
        {"empty", std::string()},
        {"three numbers", std::string("0\r\n500\r\n7")},
        {"low part altered", scoreBytes(0, 501, 7, check)},
        {"chain altered", scoreBytes(0, 500, 8, check)},
        {"check value altered", scoreBytes(0, 500, 7, check + 1)},
        {"not a number", "0\r\n500\r\nseven\r\n" + std::to_string(check)},
        {"high part beyond 32 bits", scoreBytes(0, 500, 7, check).insert(0, "4294967296\r\n")},
    };
    for (const Case& c : cases) {
        // Keeps a missing file, passed as nullopt, apart from an empty one, passed as a view of
        // length zero.
        const std::optional<std::string_view> file =
            c.file ? std::optional<std::string_view>(*c.file) : std::nullopt;
        const RankingRequest request = makeRankingRequest(kScript, "N", "hi", file);
        EXPECT_EQ(request.outcome, RankingOutcome::BadScore) << c.what;
        EXPECT_TRUE(request.address.empty()) << c.what;
    }
}

// Records which inputs were asked for, in order.
struct CountingInputs {
    std::string name;
    std::optional<std::string> file;
    std::vector<std::string> asked;

    // The callbacks hold a pointer to this object, so it must outlive the returned inputs; the
    // tests below keep it in a local variable.
    RankingInputs inputs() {
        return {[this] {
                    asked.push_back("name");
                    return name;
                },
                [this] {
                    asked.push_back("score");
                    return verifyScoreFile(file ? std::optional<std::string_view>(*file)
                                                : std::nullopt);
                },
                [this] {
                    asked.push_back("comment");
                    return std::string("hi");
                }};
    }
};

TEST(MakeRankingRequest, ReadsEachInputOnlyWhenItIsNeeded) {
    // The score file is missing here too, yet the outcome is NameEmpty: the name is judged first
    // and the file is not asked for.
    CountingInputs emptyName{"", std::nullopt, {}};
    EXPECT_EQ(makeRankingRequest(kScript, emptyName.inputs()).outcome, RankingOutcome::NameEmpty);
    EXPECT_EQ(emptyName.asked, (std::vector<std::string>{"name"}));

    CountingInputs badScore{"N", std::nullopt, {}};
    EXPECT_EQ(makeRankingRequest(kScript, badScore.inputs()).outcome, RankingOutcome::BadScore);
    EXPECT_EQ(badScore.asked, (std::vector<std::string>{"name", "score"}));

    CountingInputs ready{"N", validScoreBytes(0, 500, 7), {}};
    EXPECT_EQ(makeRankingRequest(kScript, ready.inputs()).outcome, RankingOutcome::Ready);
    EXPECT_EQ(ready.asked, (std::vector<std::string>{"name", "score", "comment"}));
}

// Every number of the record ten digits long, the check value included.
ScoreRecord recordWithLongestNumbers() {
    // Starts with the largest values and lowers only the chain until the check value reaches ten
    // digits. The caller asserts that the chain still has ten digits itself.
    ScoreRecord record{.scoreLow = 4294967295u, .scoreHigh = 4294967295u, .maxChain = 4294967295u};
    while (scorefile::checkValue(record) < 1000000000u) --record.maxChain;
    return record;
}

// The longest request that can be built: a script address at its limit, both boxes full of
// bytes that all escape, and every number at ten digits. It must arrive whole in 499 bytes.
TEST(BuildRankingAddress, FitsTheLongestRequestWholeIntoTheBuffer) {
    // 28 is the length of the text in front and 4 that of ".cgi", so the filler brings the address
    // exactly to its limit.
    const std::string script =
        "http://ranking.example.test/" + std::string(kMaxScriptAddressBytes - 28 - 4, 'p') + ".cgi";
    ASSERT_EQ(script.size(), kMaxScriptAddressBytes);
    // Each character in this list must be one that gets escaped; a single unescaped one would make
    // the request shorter than the longest possible.
    const std::string punctuation = "!\"#$%&'()*+,-./:;<=>?";
    std::string text;
    while (text.size() < kFieldMaxBytes) text += punctuation[text.size() % punctuation.size()];
    ASSERT_EQ(text.size(), 199u);

    scorefile::VerifiedScore score;
    score.record = recordWithLongestNumbers();
    score.check = scorefile::checkValue(score.record);
    ASSERT_EQ(std::to_string(score.record.maxChain).size(), 10u);
    ASSERT_EQ(std::to_string(score.check).size(), 10u);

    const std::string address = buildRankingAddress(script, text, text, score);

    // Behind the script come 4 + 75 for the name, 4 + 20 for the score, 4 + 10 for the chain, 4 +
    // 10 for the check value and 4 + 210 for the comment: 345 bytes, which leaves 154 of the 499
    // for the script.
    const std::string expected =
        script + "?v2=" + percentEscaped(text.substr(0, 25)) +
        "&v1=42949672954294967295&v3=" + std::to_string(score.record.maxChain) +
        "&v4=" + std::to_string(score.check) + "&v5=" + percentEscaped(text.substr(0, 70));
    EXPECT_EQ(address, expected);
    EXPECT_EQ(address.size(), kAddressBufferBytes - 1);
}

TEST(BuildRankingAddress, KeepsOnlyWhatFitsTheBufferBehindAnOverlongScriptAddress) {
    scorefile::VerifiedScore score;
    score.record = ScoreRecord{.scoreLow = 500, .scoreHigh = 0, .maxChain = 7};
    score.check = scorefile::checkValue(score.record);
    // With 154 + 300 = 454 bytes of script and 4 for "?v2=", 41 bytes remain: 13 whole escapes and
    // the first two characters of another. The cut goes by bytes and may split an escape.
    const std::string script(kMaxScriptAddressBytes + 300, 'h');
    const std::string address = buildRankingAddress(script, std::string(40, '&'), "", score);
    const std::string whole = script + "?v2=" + percentEscaped(std::string(25, '&')) +
                              "&v1=500&v3=7&v4=" + std::to_string(score.check) + "&v5=\x81\x40";
    // Makes sure that something is really cut off, as the comparison below would otherwise prove
    // nothing about the limit.
    ASSERT_GT(whole.size(), kAddressBufferBytes - 1);
    EXPECT_EQ(address, whole.substr(0, kAddressBufferBytes - 1));
}

}  // namespace
