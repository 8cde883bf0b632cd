// Reading a submitted record: the score's two parts, the check value, the texts and every
// reason to refuse. Queries come from the submitter's own request builder where they can.
#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "ranking_address.h"
#include "submission.h"

using ranking::Refusal;

namespace {

// The check value is computed from these same three numbers, so the result is consistent by
// construction. Tests of a wrong check value have to alter the query afterwards.
scorefile::VerifiedScore verified(std::uint32_t high, std::uint32_t low, std::uint32_t chain) {
    scorefile::VerifiedScore score;
    score.record.scoreHigh = high;
    score.record.scoreLow = low;
    score.record.maxChain = chain;
    score.check = scorefile::checkValue(score.record);
    return score;
}

// The query part of the address the submitter opens.
std::string submitterQuery(const std::string& name, const std::string& comment,
                           const scorefile::VerifiedScore& score) {
    // Cuts just after the question mark. If there were none, npos + 1 would wrap to 0 and the
    // whole address would be returned.
    const std::string address = buildRankingAddress("http://h/s", name, comment, score);
    return address.substr(address.find('?') + 1);
}

// A query that cannot be parsed fails the expectation but does not stop the test. It is then read
// as one without parameters, which avoids dereferencing an empty optional.
ranking::SubmissionResult read(const std::string& query) {
    const std::optional<ranking::QueryParameters> parameters = ranking::parseQuery(query);
    EXPECT_TRUE(parameters) << query;
    return ranking::readSubmission(parameters.value_or(ranking::QueryParameters{}));
}

// The check value in decimal, the form in which it travels as v4.
std::string check(std::uint32_t high, std::uint32_t low, std::uint32_t chain) {
    return std::to_string(verified(high, low, chain).check);
}

TEST(SplitScore, SplitsAsTheSubmitterWritesTheScore) {
    struct Case {
        const char* digits;
        std::uint32_t high, low;
    };
    // The last nine digits are the low part and whatever stands before them is the high part:
    // 1000002345 splits into 1 and 000002345, giving 2345. With nine digits or fewer the high part
    // is 0. Leading zeros are allowed, even when they reach into the high part.
    const Case cases[] = {
        {"0", 0, 0},
        {"12345", 0, 12345},
        {"999999999", 0, 999999999},
        {"1000002345", 1, 2345},
        {"1000000000", 1, 0},
        {"4294967295999999999", 4294967295u, 999999999},
        {"000000005", 0, 5},
        {"0000000005", 0, 5},
    };
    for (const Case& c : cases) {
        const auto split = ranking::splitScore(c.digits);
        ASSERT_TRUE(split) << c.digits;
        EXPECT_EQ(split->scoreHigh, c.high) << c.digits;
        EXPECT_EQ(split->scoreLow, c.low) << c.digits;
    }
}

TEST(SplitScore, RoundTripsTheSubmittersFormat) {
    // The low part must be padded to nine digits when a high part precedes it. Without padding 12
    // and 345 would be written 12345, which reads back as 0 and 12345.
    for (const auto& [high, low] : {std::pair{0u, 0u},
                                    {0u, 7u},
                                    {0u, 999999999u},
                                    {1u, 0u},
                                    {12u, 345u},
                                    {4294967295u, 999999999u},
                                    {999999u, 1u}}) {
        const auto split = ranking::splitScore(formatScoreValue(high, low));
        ASSERT_TRUE(split);
        EXPECT_EQ(split->scoreHigh, high);
        EXPECT_EQ(split->scoreLow, low);
    }
}

TEST(SplitScore, RefusesWhatIsNotPlainDigitsOrTooLarge) {
    // The last two have high parts of 4294967296, one above the 32-bit maximum, and 42949672950.
    // The second is also too large for 64 bits as a whole, so adding up all digits in one integer
    // would overflow unnoticed. The full-width digit is refused because only ASCII digits count.
    for (const char* digits : {"", "-1", "+1", " 1", "1 ", "1e3", "0x10", "１", "12.5",
                               "4294967296000000000", "42949672950000000000"})
        EXPECT_EQ(ranking::splitScore(digits), std::nullopt) << digits;
}

TEST(ParseUint32, AcceptsDecimalWithin32Bits) {
    EXPECT_EQ(ranking::parseUint32("0"), 0u);
    EXPECT_EQ(ranking::parseUint32("4294967295"), 4294967295u);
    // Twenty characters, yet within range: the value decides and not the length, so leading zeros
    // must not lead to a refusal.
    EXPECT_EQ(ranking::parseUint32("00000000004294967295"), 4294967295u);
    for (const char* digits : {"", "4294967296", "99999999999", "-0", "1a", " 7"})
        EXPECT_EQ(ranking::parseUint32(digits), std::nullopt) << digits;
}

TEST(ReadSubmission, AcceptsWhatTheSubmitterSends) {
    // The inputs are bytes of code page 932 and the expected texts are UTF-8, so each case also
    // covers the conversion.
    struct Case {
        std::string name, comment;  // code page 932, as typed
        std::uint32_t high, low, chain;
        std::string utf8Name, utf8Comment;
    };
    // Names holding &, =, +, % or # come back whole only if the request builder escapes them and
    // the parser undoes it once. In the last case 24 digits and a two-byte kanji make 26 bytes.
    // The cut at 25 leaves a lone lead byte, and the 24 digits remain.
    const Case cases[] = {
        {"N", "hi", 0, 500, 7, "N", "hi"},
        {"Tom&Jerry=1", "a.b-x/?:;", 1, 2345, 3, "Tom&Jerry=1", "a.b-x/?:;"},
        {"with space", "", 0, 0, 0, "with space", "\u3000"},  // empty comment: full-width space
        {"\x83\x7B\x83\x43\x83\x58", "\x96\xBC\x91\x4F", 4294967295u, 999999999, 4294967295u,
         "ボイス", "名前"},
        {"a+b%c#d", "100%", 0, 1, 1, "a+b%c#d", "100%"},
        // 26 bytes: the submitter cuts after the 25th, inside the last kanji; its half is
        // dropped.
        {"123456789012345678901234\x96\xBC", "x", 0, 9, 9, "123456789012345678901234", "x"},
    };
    for (const Case& c : cases) {
        const auto result =
            read(submitterQuery(c.name, c.comment, verified(c.high, c.low, c.chain)));
        // Fatal on purpose, since the lines below dereference the submission.
        ASSERT_TRUE(result.submission)
            << c.utf8Name << ": " << ranking::describeRefusal(result.refusal);
        EXPECT_EQ(result.submission->name, c.utf8Name);
        EXPECT_EQ(result.submission->comment, c.utf8Comment);
        EXPECT_EQ(result.submission->scoreHigh, c.high);
        EXPECT_EQ(result.submission->scoreLow, c.low);
        EXPECT_EQ(result.submission->maxChain, c.chain);
    }
}

TEST(ReadSubmission, ChecksTheCheckValueOfAllThreeNumbers) {
    // Made for high part 2, low part 500 and chain 7, which the submitter writes as v1=2000000500
    // and v3=7.
    const std::string good = check(2, 500, 7);
    EXPECT_TRUE(read("v2=n&v1=2000000500&v3=7&v4=" + good + "&v5=c").submission);
    // The numbers stay well-formed and in range, so the answer has to be WrongCheck and not
    // BadNumber. The last query leaves the record alone and adds one to the check value instead.
    for (const std::string& query :
         {"v2=n&v1=2000000501&v3=7&v4=" + good + "&v5=c",  // low part changed
          "v2=n&v1=3000000500&v3=7&v4=" + good + "&v5=c",  // high part changed
          "v2=n&v1=2000000500&v3=8&v4=" + good + "&v5=c",  // chain changed
          "v2=n&v1=500&v3=7&v4=" + good + "&v5=c",         // high part dropped
          "v2=n&v1=2000000500&v3=7&v4=" + std::to_string(std::stoul(good) + 1) + "&v5=c"}) {
        const auto result = read(query);
        EXPECT_FALSE(result.submission) << query;
        EXPECT_EQ(result.refusal, Refusal::WrongCheck) << query;
    }
}

TEST(ReadSubmission, RefusesEachListedFault) {
    // Valid for v1=500 and v3=7. Cases about texts use it so that a wrong check value cannot be
    // the reason for their refusal.
    const std::string c0 = check(0, 500, 7);
    // Exactly at the limits of 25 and 70 bytes. The x appended in the cases below makes 26 and 71.
    const std::string name25(25, 'n');
    const std::string comment70(70, 'c');
    struct Case {
        std::string query;
        Refusal refusal;
    };
    // The case with a 1 appended to c0 relies on c0 being large enough for one more digit to pass
    // 4294967295. A lone %82 is refused although a cut character is tolerated elsewhere: the name
    // is far shorter than 25 bytes, so the submitter's cut cannot explain it. In n%82%20n the
    // space is no valid second byte.
    const Case cases[] = {
        {"v1=500&v3=7&v4=" + c0 + "&v5=c", Refusal::MissingKey},
        {"v2=n&v3=7&v4=" + c0 + "&v5=c", Refusal::MissingKey},
        {"v2=n&v1=500&v4=" + c0 + "&v5=c", Refusal::MissingKey},
        {"v2=n&v1=500&v3=7&v5=c", Refusal::MissingKey},
        {"v2=n&v1=500&v3=7&v4=" + c0, Refusal::MissingKey},
        {"v2=n&v2=m&v1=500&v3=7&v4=" + c0 + "&v5=c", Refusal::RepeatedKey},
        {"v2=n&v1=500&v1=500&v3=7&v4=" + c0 + "&v5=c", Refusal::RepeatedKey},
        {"v2=n&v1=500&v3=7&v4=" + c0 + "&v5=c&v5=c", Refusal::RepeatedKey},
        {"v2=n&v1=5a0&v3=7&v4=" + c0 + "&v5=c", Refusal::BadNumber},
        {"v2=n&v1=-500&v3=7&v4=" + c0 + "&v5=c", Refusal::BadNumber},
        {"v2=n&v1=&v3=7&v4=" + c0 + "&v5=c", Refusal::BadNumber},
        {"v2=n&v1=500&v3=4294967296&v4=" + c0 + "&v5=c", Refusal::BadNumber},
        {"v2=n&v1=500&v3=7&v4=4294967296&v5=c", Refusal::BadNumber},
        {"v2=n&v1=4294967296000000500&v3=7&v4=" + c0 + "&v5=c", Refusal::BadNumber},
        {"v2=n&v1=500&v3=7&v4=" + c0 + "1&v5=c", Refusal::BadNumber},
        {"v2=&v1=500&v3=7&v4=" + c0 + "&v5=c", Refusal::EmptyName},
        {"v2=" + name25 + "x&v1=500&v3=7&v4=" + c0 + "&v5=c", Refusal::NameTooLong},
        {"v2=n&v1=500&v3=7&v4=" + c0 + "&v5=" + comment70 + "x", Refusal::CommentTooLong},
        {"v2=%80&v1=500&v3=7&v4=" + c0 + "&v5=c", Refusal::InvalidText},
        {"v2=n&v1=500&v3=7&v4=" + c0 + "&v5=%FF", Refusal::InvalidText},
        {"v2=%82&v1=500&v3=7&v4=" + c0 + "&v5=c", Refusal::InvalidText},  // short lone lead
        {"v2=n%82%20n&v1=500&v3=7&v4=" + c0 + "&v5=c", Refusal::InvalidText},
        {"v2=a%00b&v1=500&v3=7&v4=" + c0 + "&v5=c", Refusal::ControlCharacter},
        {"v2=n&v1=500&v3=7&v4=" + c0 + "&v5=a%0Ab", Refusal::ControlCharacter},
        {"v2=n&v1=500&v3=7&v4=" + c0 + "&v5=%7F", Refusal::ControlCharacter},
        {"v2=a%09b&v1=500&v3=7&v4=" + c0 + "&v5=c", Refusal::ControlCharacter},
        {"v2=a%7F&v1=500&v3=7&v4=" + c0 + "&v5=c", Refusal::ControlCharacter},
        // a control byte right after a lead byte is still the control, not half a character
        {"v2=%82%09&v1=500&v3=7&v4=" + c0 + "&v5=c", Refusal::ControlCharacter},
    };
    for (const Case& c : cases) {
        const auto result = read(c.query);
        EXPECT_FALSE(result.submission) << c.query;
        EXPECT_EQ(result.refusal, c.refusal) << c.query;
    }
    // Each reason has its own sentence, so the sender learns what to change.
    std::set<std::string_view> texts;
    // The set keeps views and not copies, so the sentences have to outlive the call that returns
    // them.
    for (const Case& c : cases) texts.insert(ranking::describeRefusal(c.refusal));
    std::set<Refusal> reasons;
    for (const Case& c : cases) reasons.insert(c.refusal);
    // Two reasons sharing one sentence would make the first set smaller than the second. This
    // covers the reasons in the table above, so a new one is compared only once it has a case
    // there.
    EXPECT_EQ(texts.size(), reasons.size());
}

TEST(ReadSubmission, TextsAtTheirLimitsAreAcceptedAndEscapedDigitsAreDigits) {
    const std::string name25(25, 'n');
    std::string comment70;  // 35 double-byte characters
    std::string expected;
    // Each pass adds two bytes of code page 932 and, to the expected text, three bytes of UTF-8.
    // The comment is 70 bytes as sent and 105 after conversion, so the limit has to be applied to
    // the bytes as sent.
    for (int i = 0; i < 35; ++i) {
        comment70 += "\x82\xA0";
        expected += "あ";
    }
    const auto result =
        read("v2=" + name25 + "&v1=1&v3=%31&v4=" + check(0, 1, 1) + "&v5=" + comment70);
    ASSERT_TRUE(result.submission);
    EXPECT_EQ(result.submission->name, name25);
    EXPECT_EQ(result.submission->comment, expected);
    EXPECT_EQ(result.submission->maxChain, 1u);
}

// The web build's record: UTF-8 texts, held to the submitter's byte limits in code page 932.
TEST(ReadWebSubmission, ConvertsTheTextsAndHoldsThemToTheSubmittersLimits) {
    // In UTF-8 this name is 12 * 3 + 1 = 37 bytes. A limit of 25 counted on the text as it arrives
    // would refuse it, so the length has to be taken after conversion.
    std::string utf8Name;  // 12 double-byte characters and one byte: 25 bytes of code page 932
    for (int i = 0; i < 12; ++i) utf8Name += "あ";
    utf8Name += "n";
    std::string utf8Comment;  // 35 double-byte characters: 70 bytes
    for (int i = 0; i < 35; ++i) utf8Comment += "ボ";
    // An empty refusal means that the record must be accepted with the given texts. For a refused
    // case the two texts are not looked at.
    struct Case {
        std::string query;
        std::optional<Refusal> refusal;
        std::string name, comment;
    };
    // These queries carry no score, chain or check value, and their absence is no MissingKey; a
    // missing name is. The bytes %82%A0 would be a fine character in code page 932 but are not
    // valid UTF-8, so they are refused instead of being guessed at.
    const Case cases[] = {
        {"v2=" + utf8Name + "&v5=" + utf8Comment, std::nullopt, utf8Name, utf8Comment},
        {"v2=%E5%90%8D%E5%89%8D", std::nullopt, "名前", ""},  // no comment: empty
        {"v2=%EF%BD%B1&v5=", std::nullopt, "ｱ", ""},          // half-width: one byte
        {"v2=" + utf8Name + "a", Refusal::NameTooLong, "", ""},
        {"v2=n&v5=" + utf8Comment + "a", Refusal::CommentTooLong, "", ""},
        {"v5=c", Refusal::MissingKey, "", ""},
        {"v2=a&v2=b", Refusal::RepeatedKey, "", ""},
        {"v2=a&v5=b&v5=c", Refusal::RepeatedKey, "", ""},
        {"v2=", Refusal::EmptyName, "", ""},
        {"v2=a%09b", Refusal::ControlCharacter, "", ""},
        {"v2=%F0%9F%98%80", Refusal::NotShiftJis, "", ""},  // an emoji
        {"v2=%E4%B8%82", Refusal::NotShiftJis, "", ""},     // a kanji outside code page 932
        {"v2=%82%A0", Refusal::NotShiftJis, "", ""},        // code page 932 bytes, not UTF-8
        {"v2=%C0%AF", Refusal::NotShiftJis, "", ""},        // an overlong form
    };
    for (const Case& c : cases) {
        const std::optional<ranking::QueryParameters> parameters = ranking::parseQuery(c.query);
        ASSERT_TRUE(parameters) << c.query;
        const ranking::SubmissionResult result = ranking::readWebSubmission(*parameters);
        if (c.refusal) {
            EXPECT_FALSE(result.submission) << c.query;
            EXPECT_EQ(result.refusal, *c.refusal) << c.query;
            // A refused case has no submission, so the dereferences below must be skipped.
            continue;
        }
        ASSERT_TRUE(result.submission) << c.query << ": " << ranking::describeRefusal(result.refusal);
        EXPECT_EQ(result.submission->name, c.name);
        EXPECT_EQ(result.submission->comment, c.comment);
        // No score was sent, so the low part keeps the value 0.
        EXPECT_EQ(result.submission->scoreLow, 0u);
    }
}

}  // namespace
