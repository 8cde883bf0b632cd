/*
 * Checks how the text of an initialisation file becomes integer settings, one stage at a time. The
 * tests cover decoding the file's bytes to text, finding a key's value in a section, stripping
 * quotes and cutting the length, and reading the digits. The readIniInteger test then uses inputs
 * that need lookup, quote removal and digit reading together, with a default for missing or empty
 * values. Most tests are tables of input and expected result, so a new rule usually means a new
 * row.
 */
#include "ini_reader.h"

#include <cctype>
#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

struct LookupCase {
    const char* what;
    std::string text;
    // An empty optional means the key was not found, while an empty string means its line was
    // found without a value. The two must stay apart in new rows.
    std::optional<std::string> value;  // of key "Width" in section "CONFIG"
};

class FindIniValue : public ::testing::TestWithParam<LookupCase> {};

TEST_P(FindIniValue, FindsTheKeyOfTheFirstMatchingSection) {
    // Held by reference because the view returned below points into c.text, which has to outlive
    // it.
    const LookupCase& c = GetParam();
    const std::optional<std::string_view> found = findIniValue(c.text, "CONFIG", "Width");
    // The view is copied into an optional string so that it can be compared with the expected
    // value without merging "not found" and "found but empty".
    EXPECT_EQ(found ? std::optional<std::string>(std::string(*found)) : std::nullopt, c.value);
}

// Found by fuzzing: every value handed back, even the empty one of a key line without '=',
// lies inside the text it was read from, so callers may take its position.
TEST(FindIniValueFixture, AnEmptyValueStillPointsIntoTheText) {
    // The key is stored as WIDTH and asked for as Width, so this also depends on names matching
    // without regard to case.
    const std::string text = "[CONFIG]\r\nFULLSCREEN=0\r\nWIDTH\n";
    const std::optional<std::string_view> found = findIniValue(text, "CONFIG", "Width");
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(found->empty());
    // Emptiness alone would also hold for a view with a null position, so both ends are compared
    // with the text. The upper bound allows one past the last character, where an empty value may
    // lie if its line ends the text.
    EXPECT_GE(found->data(), text.data());
    EXPECT_LE(found->data() + found->size(), text.data() + text.size());
    EXPECT_EQ(readIniInteger(text, "CONFIG", "Width", -7), -7);
}

// A line's key is what stands before '='; without one, the whole line is the key. So "Width 800"
// does not match Width, but a bare "Width" does and gives an empty value. The search ends with the
// first matching section: in "first section wins" the Width of the second [CONFIG] is not reached.
// A header name runs to the last bracket, so "[CONFIG]]" names the section "CONFIG]".
INSTANTIATE_TEST_SUITE_P(
    Lines, FindIniValue,
    ::testing::Values(
        LookupCase{"plain", "[CONFIG]\nWidth=800\n", "800"},
        LookupCase{"CR LF line ends", "[CONFIG]\r\nHeight=600\r\nWidth=800\r\n", "800"},
        LookupCase{"last line without line end", "[CONFIG]\nWidth=800", "800"},
        LookupCase{"blanks around names and values", " \t[ CONFIG ]\t\n\t Width \t= \t800 \t\n",
                   "800"},
        LookupCase{"section and key in other case", "[config]\nwIDTH=800\n", "800"},
        LookupCase{"other section", "[OTHER]\nWidth=800\n", std::nullopt},
        LookupCase{"before any section", "Width=800\n[CONFIG]\nHeight=1\n", std::nullopt},
        LookupCase{"after the section ended", "[CONFIG]\nHeight=1\n[OTHER]\nWidth=800\n",
                   std::nullopt},
        LookupCase{"first section wins", "[CONFIG]\nHeight=1\n[CONFIG]\nWidth=800\n", std::nullopt},
        LookupCase{"first key wins", "[CONFIG]\nWidth=800\nWidth=1024\n", "800"},
        LookupCase{"commented out", "[CONFIG]\n;Width=800\n  ; Width=640\n", std::nullopt},
        LookupCase{"no equals sign", "[CONFIG]\nWidth 800\n", std::nullopt},
        LookupCase{"key line without equals sign shadows later lines",
                   "[CONFIG]\nWidth\nWidth=800\n", ""},
        LookupCase{"carriage returns alone end lines", "[CONFIG]\rHeight=1\rWidth=800\r", "800"},
        LookupCase{"vertical tab and form feed are blanks", "\f[CONFIG]\v\nWidth\f=\v800\n", "800"},
        LookupCase{"empty value", "[CONFIG]\nWidth=\n", ""},
        LookupCase{"value keeps inner text", "[CONFIG]\nWidth = 800 ; wide\n", "800 ; wide"},
        LookupCase{"longer key of the same start", "[CONFIG]\nWidth2=1\nWidth=800\n", "800"},
        LookupCase{"prefix of the key", "[CONFIG]\nWid=1\n", std::nullopt},
        LookupCase{"longer section name", "[CONFIG2]\nWidth=800\n", std::nullopt},
        LookupCase{"header without closing bracket is no header", "[CONFIG\nWidth=800\n",
                   std::nullopt},
        LookupCase{"header runs to the last bracket", "[CONFIG]]\nWidth=800\n", std::nullopt},
        LookupCase{"text after the header's bracket", "[CONFIG] display\nWidth=800\n", "800"},
        LookupCase{"empty key name", "[CONFIG]\n=800\n", std::nullopt},
        LookupCase{"empty file", "", std::nullopt},
        LookupCase{"blank lines only", "\n\r\n \t\n", std::nullopt},
        LookupCase{"equals sign in the value", "[CONFIG]\nWidth=8=0\n", "8=0"}),
    [](const ::testing::TestParamInfo<LookupCase>& param) {
        // GoogleTest accepts just letters, digits and underscores in a parameter name, and names
        // must be unique within the suite. "CR LF line ends" becomes CR_LF_line_ends, so two
        // descriptions that differ in punctuation alone would collide.
        std::string name;
        for (const char c : std::string(param.param.what)) {
            // Without the cast a negative char would be passed to isalnum, which is undefined
            // behaviour.
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

TEST(ParseIniInteger, ReadsLeadingDigitsWithAnOptionalSignAndBasePrefixAndWraps) {
    struct Case {
        const char* value;
        std::int32_t result;
    };
    // Reading stops at the first character that is no digit of the base, and no digits at all give
    // 0. So "0X20" yields the 0 before the X, and "0o8" has a prefix but no octal digit. A leading
    // zero alone does not select octal: "010" is 10. Values too large are reduced modulo 2^32 and
    // then taken as signed, so 4294967295 becomes -1.
    const Case cases[] = {
        {"800", 800},
        {"+800", 800},
        {"-5", -5},
        {"0", 0},
        {"007", 7},
        {"800px", 800},
        {"12 34", 12},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"- 5", 0},
        {"+-5", 0},
        {"0x20", 32},
        {"0X20", 0},  // the prefixes are lower case only
        {"-0x10", -16},
        {"0xfF", 255},
        {"0xg", 0},
        {"0o17", 15},
        {"0o8", 0},
        {"0b101", 5},
        {"0b2", 0},
        {"010", 10},
        {"0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", INT32_MIN},  // wraps modulo 2^32
        {"4294967295", -1},
        {"4294967297", 1},
        {"-4294967297", -1},
        {"99999999999999999999", static_cast<std::int32_t>(1661992959u)},  // 10^20 - 1 mod 2^32
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseIniInteger(c.value), c.result) << '"' << c.value << '"';
    }
}

TEST(IniNumberText, DropsOnePairOfMatchingQuotesAndKeepsAtMostTwentyNineCharacters) {
    struct Case {
        std::string value;
        std::string text;
    };
    // Exactly the longest text that comes through uncut; the rows below build values just under,
    // at and over this limit from it.
    const std::string digits29(29, '7');
    // Quotes come off if the first and last characters are the same quote mark and there are at
    // least two characters, so a lone quote stays. Just one pair goes: four single quotes leave
    // two. With 28 digits in quotes, 29 characters remain after the opening quote, which fits the
    // limit, so just the closing quote is lost.
    const Case cases[] = {
        {"800", "800"},
        {"\"800\"", "800"},
        {"'800'", "800"},
        {"\"800'", "\"800'"},
        {"\"800", "\"800"},
        {"\"", "\""},
        {"\"\"", ""},
        {"''''", "''"},
        {digits29, digits29},
        {digits29 + "1", digits29},
        {"\"" + std::string(28, '7') + "\"", std::string(28, '7')},
        // The opened value is 30 characters: the cut takes the closing quote, and one more
        // character still comes off for it.
        {"\"" + digits29 + "\"", std::string(28, '7')},
        // Longer: the cut takes the closing quote and nothing more comes off.
        {"\"" + digits29 + "7\"", digits29},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(iniNumberText(c.value), c.text) << c.value;
    }
}

TEST(IniTextFromFile, ByteOrderMarksSelectTheEncoding) {
    // The length is given because the text contains zero bytes, at which construction from a plain
    // C string would stop. It counts the 2 bytes of the mark plus 9 units of 2 bytes, 20 in all,
    // and must change with the literal.
    const std::string utf16le(
        "\xFF\xFE[\0C\0]\0\r\0\n\0W\0=\0"
        "8\0\xA4\x30",
        20);
    const std::string utf16be(
        "\xFE\xFF\0[\0C\0]\0\n\0W\0=\0"
        "8\x30\xA4",
        18);
    // The last unit, U+30A4, is stored as A4 30 in little-endian and 30 A4 in big-endian order.
    // Both must come out as the same three UTF-8 bytes, E3 82 A4, and the mark itself must be
    // gone.
    EXPECT_EQ(iniTextFromFile(utf16le), "[C]\r\nW=8\xE3\x82\xA4");
    EXPECT_EQ(iniTextFromFile(utf16be), "[C]\nW=8\xE3\x82\xA4");
    EXPECT_EQ(iniTextFromFile("\xEF\xBB\xBF[C]\nW=8"), "[C]\nW=8");
    // Without a mark the bytes pass through unchanged; they are not converted to UTF-8.
    EXPECT_EQ(iniTextFromFile("[C]\nW=\x82\x54"), "[C]\nW=\x82\x54");  // code page 932
    EXPECT_EQ(iniTextFromFile(""), "");
}

TEST(ReadIniInteger, MissingOrEmptyValuesGiveTheDefaultAndAValueWithoutDigitsGivesZero) {
    const std::string text =
        "[CONFIG]\nWidth=\nHeight=abc\nBIT=32\nFOG=\"\"\nHARD_TL\nDRAWLEVEL=\" 2\"\n";
    EXPECT_EQ(readIniInteger(text, "CONFIG", "Width", 640), 640);
    // The value is two quote marks, not empty as found. It becomes empty once the quotes are off,
    // and so the emptiness test has to come after that step.
    EXPECT_EQ(readIniInteger(text, "CONFIG", "FOG", 9), 9);
    EXPECT_EQ(readIniInteger(text, "CONFIG", "HARD_TL", 9), 9);
    // The quotes shield the blank from the trimming of the value, so it is still there when the
    // number is read and has to be skipped to reach the 2.
    EXPECT_EQ(readIniInteger(text, "CONFIG", "DRAWLEVEL", 9), 2);
    // A value that is present but has no digits counts as 0; the default of 480 must not replace
    // it.
    EXPECT_EQ(readIniInteger(text, "CONFIG", "Height", 480), 0);
    EXPECT_EQ(readIniInteger(text, "CONFIG", "BIT", 1), 32);
    EXPECT_EQ(readIniInteger(text, "CONFIG", "VSYNC_WAIT", 1), 1);
    EXPECT_EQ(readIniInteger(text, "OTHER", "BIT", 1), 1);
}

}  // namespace
