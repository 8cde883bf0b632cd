// Code page 932 decoding and the escaping of texts for HTML, JSON and links.
#include <gtest/gtest.h>

#include "cp932_text.h"
#include "text_escape.h"

namespace {

// The result is optional, so a refused text fails its comparison too instead of passing as empty.
TEST(Cp932ToUtf8, DecodesValidTexts) {
    struct Case {
        std::string bytes;
        std::string utf8;
    };
    // A lead byte takes the next byte with it even when that is ASCII on its own: 83 7B is one
    // katakana, not a stray brace, and the 5C in 81 5C is no backslash.
    const Case cases[] = {
        {"", ""},
        {"Tom & Jerry 123", "Tom & Jerry 123"},
        {"\x81\x40", "\u3000"},                  // the empty comment's space
        {"\x83\x7B\x83\x43\x83\x58", "ボイス"},  // katakana
        {"\x96\xBC\x91\x4F", "名前"},            // kanji, trail byte 0x4F
        {"\x82\xA0\x82\xA2", "あい"},
        {"\xB1\xDD", "ｱﾝ"},  // half-width katakana
        {"\x87\x40", "①"},   // NEC special characters
        {"\xED\x40", "纊"},  // NEC-selected IBM extension
        {"\x81\x5C\x81\x60", "―～"},
        {"a\x82\xA0z", "aあz"},
    };
    for (const Case& c : cases) EXPECT_EQ(ranking::cp932ToUtf8(c.bytes), c.utf8) << c.utf8;
}

TEST(Cp932ToUtf8, RefusesInvalidBytes) {
    // One bad byte refuses the whole text: "abc" before a lone lead byte is not returned. 7F, 20
    // and 0A cannot be trail bytes; 85 40 is well formed but has no character assigned.
    for (const std::string bytes : {"\x80", "\xA0", "\xFD", "\xFE", "\xFF", "\x81", "abc\x82",
                                    "\x81\x7F", "\x82\x20", "\x82\x0A", "\x85\x40"})
        EXPECT_EQ(ranking::cp932ToUtf8(bytes), std::nullopt) << testing::PrintToString(bytes);
}

TEST(EscapeHtml, EscapesMarkupCharactersOnly) {
    struct Case {
        const char* text;
        const char* html;
    };
    // Text already escaped is escaped again, so a reader sees exactly what was typed. Both quotes
    // are covered, which lets the result stand in an attribute quoted either way.
    const Case cases[] = {
        {"", ""},
        {"plain 名前", "plain 名前"},
        {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"a&b", "a&amp;b"},
        {"&amp;", "&amp;amp;"},
        {"\"'", "&quot;&#39;"},
        {"<img src=x onerror='x'>", "&lt;img src=x onerror=&#39;x&#39;&gt;"},
    };
    for (const Case& c : cases) EXPECT_EQ(ranking::escapeHtml(c.text), c.html) << c.text;
}

TEST(JsonString, QuotesAndEscapesControlsQuotesAndBackslashes) {
    struct Case {
        std::string text;
        const char* json;
    };
    // The lengths are explicit because a zero byte would end a plain literal. The less-than sign
    // is escaped so that a string inside a script element cannot close it.
    const Case cases[] = {
        {"", R"("")"},
        {"名前", R"("名前")"},
        {"a\"b\\c", R"("a\"b\\c")"},
        {std::string("\x01\n\x1f\x7f", 4), R"("\u0001\u000A\u001F\u007F")"},
        {std::string(1, '\0'), R"("\u0000")"},
        {"</script>", R"("\u003C/script>")"},
    };
    for (const Case& c : cases) EXPECT_EQ(ranking::jsonString(c.text), c.json) << c.json;
}

TEST(IsValidUtf8, AcceptsWellFormedTextOnly) {
    // These sit on the edges of the valid ranges: C2 80 is the first two-byte character, ED 9F BF
    // the last before the surrogates, F4 8F BF BF is U+10FFFF.
    for (const std::string text : {"", "abc", "名前", "\u3000", "\xC2\x80", "\xEF\xBF\xBF",
                                   "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF", "\xED\x9F\xBF"})
        EXPECT_TRUE(ranking::isValidUtf8(text)) << testing::PrintToString(text);
    // Overlong forms (C0 80 for zero), surrogates (ED A0 80), values past U+10FFFF and sequences
    // cut short are refused.
    for (const std::string text :
         {"\x80", "\xBF", "\xC0\x80", "\xC1\xBF", "\xE0\x80\x80", "\xED\xA0\x80",
          "\xF0\x80\x80\x80", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xFF", "\xE5\x90", "a\xE5",
          "\x83\x7B" /* code page 932 */})
        EXPECT_FALSE(ranking::isValidUtf8(text)) << testing::PrintToString(text);
}

TEST(PercentEncode, KeepsUnreservedAndEscapesEverythingElse) {
    EXPECT_EQ(ranking::percentEncode("aZ09-._~"), "aZ09-._~");
    // A space becomes %20 and a plus %2B, since form decoding reads a bare plus as a space.
    EXPECT_EQ(ranking::percentEncode("a b&c=d+e%"), "a%20b%26c%3Dd%2Be%25");
    // Encoding goes by UTF-8 byte, so this one character gives three escapes.
    EXPECT_EQ(ranking::percentEncode("名"), "%E5%90%8D");
    EXPECT_EQ(ranking::percentEncode("\"><"), "%22%3E%3C");
}

}  // namespace
