// Font sizes, the text rectangle rule, code page 932 characters and the registry's decimal
// texts.
#include <gtest/gtest.h>

#include <string>

#include "cp932_characters.h"
#include "registry_decimal.h"
#include "text_rules.h"

namespace {

// Each test runs a table of cases through one function and compares the result with the row's
// expected value. The font, rectangle and decimal checks are single calls, while the character
// check splits a string step by step and then joins the pieces again, so decoding and encoding are
// held to each other. SCOPED_TRACE adds the current row to a failure message, since the assertions
// sit in shared loops.
TEST(TextRules, FiveSizesAreThemselvesAndAnythingElseIsSixteen) {
    // Unlisted sizes are not rounded to a neighbour: 20, 65 and 128 all give index 1, size 16,
    // just as 0 and -16 do.
    const std::pair<std::int32_t, FontChoice> cases[] = {
        {8, {0, 8}},   {16, {1, 16}}, {24, {2, 24}},  {32, {3, 32}}, {64, {4, 64}},
        {20, {1, 16}}, {0, {1, 16}},  {-16, {1, 16}}, {65, {1, 16}}, {128, {1, 16}},
    };
    for (const auto& [requested, expected] : cases) {
        SCOPED_TRACE(requested);
        const FontChoice choice = chooseFont(requested);
        EXPECT_EQ(choice.index, expected.index);
        EXPECT_EQ(choice.size, expected.size);
    }
}

TEST(TextRules, RectangleIsHalfTheFontSizePerByteWideAndOneFontSizeHigh) {
    struct Case {
        std::string name;
        std::int32_t x, y;
        std::size_t bytes;
        std::int32_t size;
        TextRect expected;
    };
    // Width is bytes * size / 2: 8 * 16 / 2 = 64, so right is 10 + 64 = 74. The product is
    // unsigned 32-bit: 0x08000001 * 16 = 0x80000010 halves to 0x40000008, where a signed product
    // would turn negative.
    const Case cases[] = {
        {"8 bytes at 16", 10, 20, 8, 16, {10, 20, 74, 36}},
        {"empty text has no width", 10, 20, 0, 16, {10, 20, 10, 36}},
        {"odd product rounds down", 0, 0, 3, 8, {0, 0, 12, 8}},
        {"negative position", -30, -5, 2, 64, {-30, -5, 34, 59}},
        {"product over 2^31 halves as unsigned", 0, 0, 0x08000001, 16, {0, 0, 0x40000008, 16}},
        {"product wraps at 2^32", 0, 0, 0x10000000, 16, {0, 0, 0, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(textRect(c.x, c.y, c.bytes, c.size), c.expected);
    }
}

TEST(Cp932Characters, LeadBytesTakeTheirTrailByte) {
    struct Case {
        std::string name;
        std::string text;
        std::vector<Cp932Char> expected;
    };
    const Case cases[] = {
        {"ASCII", "Ab1", {'A', 'b', '1'}},
        {"full-width katakana", "\x83\x82\x83t", {0x8382, 0x8374}},
        {"half-width katakana stand alone", "\xb1\xdf", {0xB1, 0xDF}},
        {"lead byte from the upper range", "\xe0\x40!", {0xE040, '!'}},
        {"lead byte at the end stands alone", "a\x82", {'a', 0x82}},
        {"trail byte that looks like a lead", "\x81\x81\x81", {0x8181, 0x81}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Cp932Char> chars;
        // The loop has no step of its own: nextCp932Char must advance position, by one or two
        // bytes, or it never ends.
        for (std::size_t position = 0; position < c.text.size();)
            chars.push_back(nextCp932Char(c.text, position));
        EXPECT_EQ(chars, c.expected);
        std::string back;
        for (const Cp932Char ch : chars) {
            char bytes[2];
            // cp932Bytes fills the buffer and returns how many bytes it used, so append ignores an
            // unused second byte.
            back.append(bytes, cp932Bytes(ch, bytes));
        }
        EXPECT_EQ(back, c.text);
    }
}

TEST(RegistryDecimal, LeadingDigitsOfAnUnterminatedText) {
    struct Case {
        std::string text;
        std::size_t length;  // how much of the text the registry handed over
        std::int32_t expected;
    };
    // "6099" with length 2 must give 60, which proves that digits past the length are ignored.
    // Eleven nines saturate at INT32_MAX instead of wrapping.
    const Case cases[] = {{"75", 2, 75},
                          {"60 Hz", 5, 60},
                          {"", 0, 0},
                          {"x1", 2, 0},
                          {"6099", 2, 60},
                          {"0072", 4, 72},
                          {"99999999999", 11, INT32_MAX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(leadingDecimal(std::span<const char>(c.text.data(), c.length)), c.expected);
    }
}

}  // namespace
