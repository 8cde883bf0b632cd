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
    std::optional<std::string> value;  // of key "Width" in section "CONFIG"
};

class FindIniValue : public ::testing::TestWithParam<LookupCase> {};

TEST_P(FindIniValue, FindsTheKeyOfTheFirstMatchingSection) {
    const LookupCase& c = GetParam();
    const std::optional<std::string_view> found = findIniValue(c.text, "CONFIG", "Width");
    EXPECT_EQ(found ? std::optional<std::string>(std::string(*found)) : std::nullopt, c.value);
}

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
        LookupCase{"first section wins", "[CONFIG]\nHeight=1\n[CONFIG]\nWidth=800\n",
                   std::nullopt},
        LookupCase{"first key wins", "[CONFIG]\nWidth=800\nWidth=1024\n", "800"},
        LookupCase{"commented out", "[CONFIG]\n;Width=800\n  ; Width=640\n", std::nullopt},
        LookupCase{"no equals sign", "[CONFIG]\nWidth 800\n", std::nullopt},
        LookupCase{"empty value", "[CONFIG]\nWidth=\n", ""},
        LookupCase{"value keeps inner text", "[CONFIG]\nWidth = 800 ; wide\n", "800 ; wide"},
        LookupCase{"longer key of the same start", "[CONFIG]\nWidth2=1\nWidth=800\n", "800"},
        LookupCase{"prefix of the key", "[CONFIG]\nWid=1\n", std::nullopt},
        LookupCase{"longer section name", "[CONFIG2]\nWidth=800\n", std::nullopt},
        LookupCase{"header without closing bracket", "[CONFIG\nWidth=800\n", "800"},
        LookupCase{"empty key name", "[CONFIG]\n=800\n", std::nullopt},
        LookupCase{"empty file", "", std::nullopt},
        LookupCase{"blank lines only", "\n\r\n \t\n", std::nullopt},
        LookupCase{"equals sign in the value", "[CONFIG]\nWidth=8=0\n", "8=0"}),
    [](const ::testing::TestParamInfo<LookupCase>& param) {
        std::string name;
        for (const char c : std::string(param.param.what)) {
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

TEST(ParseIniInteger, ReadsLeadingDigitsWithAnOptionalSignAndWraps) {
    struct Case {
        const char* value;
        std::int32_t result;
    };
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
        {"0x20", 0},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", INT32_MIN},    // wraps modulo 2^32
        {"4294967295", -1},
        {"4294967297", 1},
        {"-4294967297", -1},
        {"99999999999999999999", static_cast<std::int32_t>(1661992959u)},  // 10^20 - 1 mod 2^32
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseIniInteger(c.value), c.result) << '"' << c.value << '"';
    }
}

TEST(ReadIniInteger, MissingKeyGivesTheDefaultAndAPresentKeyWithoutDigitsGivesZero) {
    const std::string text = "[CONFIG]\nWidth=\nHeight=abc\nBIT=32\n";
    EXPECT_EQ(readIniInteger(text, "CONFIG", "Width", 640), 0);
    EXPECT_EQ(readIniInteger(text, "CONFIG", "Height", 480), 0);
    EXPECT_EQ(readIniInteger(text, "CONFIG", "BIT", 1), 32);
    EXPECT_EQ(readIniInteger(text, "CONFIG", "FOG", 1), 1);
    EXPECT_EQ(readIniInteger(text, "OTHER", "BIT", 1), 1);
}

}  // namespace
