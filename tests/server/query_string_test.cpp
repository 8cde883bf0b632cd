// Query parsing and percent-decoding.
#include <gtest/gtest.h>

#include <cstdio>

#include "query_string.h"

using ranking::parseQuery;
using ranking::percentDecode;
using ranking::QueryParameters;

namespace {

// Checks percentDecode on every byte value and parseQuery on tables of queries; both give an empty
// optional as soon as an escape is broken. The parsed result is an ordered list that keeps
// repeated keys, which countKey and findValue then read. escapeOf writes one byte with the given
// format; its four characters hold the percent sign, two digits and the terminator, so the byte
// must lie in 0 to 255.
std::string escapeOf(int byte, const char* format) {
    char text[4];
    std::snprintf(text, sizeof text, format, byte);
    return text;
}

TEST(PercentDecode, EveryByteValueDecodesFromBothCasesAndPassesRawExceptPercent) {
    for (int byte = 0; byte < 256; ++byte) {
        // Built with an explicit length, so byte 0 gives a string of one NUL and not an empty one.
        const std::string expected(1, static_cast<char>(byte));
        EXPECT_EQ(percentDecode(escapeOf(byte, "%%%02X")), expected) << byte;
        EXPECT_EQ(percentDecode(escapeOf(byte, "%%%02x")), expected) << byte;
        EXPECT_EQ(percentDecode("a" + escapeOf(byte, "%%%02x") + "b"), "a" + expected + "b")
            << byte;
        // A bare percent sign is an unfinished escape and has no raw form.
        if (byte != '%') {
            EXPECT_EQ(percentDecode(expected), expected) << byte;
        }
    }
}

TEST(PercentDecode, PlusIsAPlusSign) {
    EXPECT_EQ(percentDecode("a+b"), "a+b");
    EXPECT_EQ(percentDecode("%2b%2B+"), "+++");
}

TEST(PercentDecode, RefusesBrokenEscapes) {
    // "%%41" is refused because the first percent is followed by "%4", which is not two hex
    // digits; a doubled percent is no shorthand for one.
    for (const char* text : {"%", "%4", "a%", "%g0", "%0g", "%%41", "ab%4x", "% 41"})
        EXPECT_EQ(percentDecode(text), std::nullopt) << text;
}

TEST(ParseQuery, SplitsIntoDecodedKeysAndValuesInOrder) {
    struct Case {
        const char* query;
        QueryParameters expected;
    };
    // Splitting comes before decoding, so the %26 and %3d in Tom's value stay data. Only the first
    // = separates, which makes "a=1=2" the value "1=2"; empty pieces between & signs vanish, but
    // "=x" keeps its empty key.
    const Case cases[] = {
        {"", {}},
        {"a=1&b=2", {{"a", "1"}, {"b", "2"}}},
        {"a", {{"a", ""}}},
        {"a=", {{"a", ""}}},
        {"=x", {{"", "x"}}},
        {"a=1&&b=2&", {{"a", "1"}, {"b", "2"}}},
        {"a=1=2", {{"a", "1=2"}}},
        {"v2=Tom%26Jerry%3d1&v5=a+b", {{"v2", "Tom&Jerry=1"}, {"v5", "a+b"}}},
        {"k%3D=%3D", {{"k=", "="}}},
        {"a=1&a=2", {{"a", "1"}, {"a", "2"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(parseQuery(c.query), c.expected) << c.query;
}

TEST(ParseQuery, RefusesABrokenEscapeAnywhere) {
    for (const char* query : {"a=%zz", "a%=1", "a=1&b=%4", "%"})
        EXPECT_EQ(parseQuery(query), std::nullopt) << query;
}

TEST(ParseQuery, CountsAndFindsKeys) {
    const QueryParameters parameters = *parseQuery("a=1&b=2&a=3");
    EXPECT_EQ(ranking::countKey(parameters, "a"), 2u);
    EXPECT_EQ(ranking::countKey(parameters, "b"), 1u);
    EXPECT_EQ(ranking::countKey(parameters, "c"), 0u);
    // With a repeated key the first value wins: "1", not "3".
    ASSERT_NE(ranking::findValue(parameters, "a"), nullptr);
    EXPECT_EQ(*ranking::findValue(parameters, "a"), "1");
    EXPECT_EQ(ranking::findValue(parameters, "c"), nullptr);
}

}  // namespace
