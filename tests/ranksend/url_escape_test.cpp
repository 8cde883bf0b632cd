/*
 * Checks appendUrlEscaped with whole texts, with an address that already holds something, and with
 * each single byte from 0x01 to 0xFF. The helper starts from an empty address, so its result is
 * exactly what one call appended.
 */
#include "url_escape.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string escaped(std::string_view text) {
    std::string address;
    appendUrlEscaped(text, address);
    return address;
}

TEST(AppendUrlEscaped, EscapesPunctuationAndLeavesTheRestOfATextAsItIs) {
    struct Case {
        std::string_view text;
        std::string_view expected;
    };
    // The space, 0x20, lies just below the escaped range and passes through here, while the
    // percent sign is itself escaped, so 100% becomes 100%25.
    const Case cases[] = {
        {"Tom&Jerry=1", "Tom%26Jerry%3d1"},
        {"John Smith", "John Smith"},
        {"a.b-x", "a%2eb%2dx"},
        {"100%?/", "100%25%3f%2f"},
        {"", ""},
        // A double-byte character whose second byte is in 0x40-0x7E passes unchanged.
        {"\x83X\x81@\x82\xa0", "\x83X\x81@\x82\xa0"},
    };
    for (const Case& c : cases) EXPECT_EQ(escaped(c.text), c.expected) << c.text;
}

TEST(AppendUrlEscaped, AppendsToWhatTheAddressAlreadyHolds) {
    std::string address = "http://host/x.cgi?v2=";
    appendUrlEscaped("a&b", address);
    EXPECT_EQ(address, "http://host/x.cgi?v2=a%26b");
}

// Every non-zero byte on its own: escaped exactly when it is 0x21-0x2F or 0x3A-0x3F.
TEST(AppendUrlEscaped, FollowsTheRuleForEveryByteValue) {
    int escapedCount = 0;
    for (int value = 0x01; value <= 0xFF; ++value) {
        const std::string byte(1, static_cast<char>(value));
        const bool inRange = (value >= 0x21 && value <= 0x2F) || (value >= 0x3A && value <= 0x3F);
        std::string expected = byte;
        if (inRange) {
            // Room for the percent sign, two hex digits and the terminating zero.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02x", static_cast<unsigned>(value));
            expected = hex;
            ++escapedCount;
        }
        EXPECT_EQ(escaped(byte), expected) << "byte 0x" << std::hex << value;
    }
    // 15 values in 0x21-0x2F and 6 in 0x3A-0x3F. The count catches a slip in the test's own range
    // condition.
    EXPECT_EQ(escapedCount, 21);
}

}  // namespace
