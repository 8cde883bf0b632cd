// The desktop's UTF-8 texts and the program's code page 932 bytes: what a player types into
// the GTK dialog must become the bytes the Windows dialog reads for the same characters, and a
// character with no code page 932 form must neither be lost silently nor swallow its
// neighbours.
#include "cp932_utf8_text.h"

#include <gtest/gtest.h>

#include <string>

#include "cp932.h"

namespace {

struct TypedText {
    const char* what;
    std::string utf8;
    std::string cp932;
};

TEST(Cp932FromUtf8, TypedTextBecomesTheBytesOfCodePage932) {
    const TypedText cases[] = {
        // clang-format off
        {"empty", "", ""},
        {"ASCII with the query's punctuation", "Tom&Jerry=1 a.b-x?", "Tom&Jerry=1 a.b-x?"},
        {"kanji", "名前", "\x96\xbc\x91O"},
        {"full-width space", "\u3000", "\x81\x40"},
        {"half-width katakana: one byte each", "ｱｲ", "\xb1\xb2"},
        {"full-width tilde, as Windows maps it", "～", "\x81\x60"},
        {"wave dash, as desktop input methods type it: the same bytes", "〜", "\x81\x60"},
        {"circled digit of the Windows extension", "①", "\x87\x40"},
        {"no form: one question mark", "한", "?"},
        {"no form, beyond the BMP: one for each UTF-16 unit", "😀", "??"},
        {"no form and no look-alike either", "é", "?"},
        {"no form between convertible characters", "a한名", "a?\x96\xbc"},
        {"several in a row", "한국", "??"},
        {"a byte that is not UTF-8", "a\xff" "b", "a?b"},
        {"a cut-off sequence keeps what follows", "\xe5\x90" "A", "?A"},
        {"a cut-off four-byte sequence keeps what follows", "\xf0\x9f\x98" "A", "?A"},
        {"a cut-off sequence at the end", "A\xe5\x90", "A?"},
        // clang-format on
    };
    for (const TypedText& c : cases) {
        EXPECT_EQ(cp932FromUtf8(c.utf8), c.cp932) << c.what;
    }
}

TEST(Cp932FromUtf8, EveryCodePage932TextComesBackAsItsBytes) {
    const std::string texts[] = {
        "\x83\x89\x83\x93\x83L\x83\x93\x83O\x91\x97\x90M",  // ランキング送信
        "\x81P,_\x81\xe3)",                                 // ￣,_√)
        "(\x81@\x81"
        "E\x81\xcd\x81"
        "E)\x83\xd0)\x81L\x84t`;)",  // (　・∀・)σ)´д`;)
    };
    for (const std::string& bytes : texts) {
        const std::string utf8 = utf8FromCp932(bytes.c_str());
        EXPECT_EQ(utf8, cp932ToUtf8(bytes));
        EXPECT_EQ(cp932FromUtf8(utf8), bytes) << utf8;
    }
}

TEST(Utf8FromCp932, BytesOutsideCodePage932BecomeReplacementCharacters) {
    // 0x80 and 0xA0 start no character; a lead byte at the end has no second byte.
    EXPECT_EQ(utf8FromCp932("a\x80"
                            "b\xa0"),
              "a\uFFFDb\uFFFD");
    EXPECT_EQ(utf8FromCp932("\x96\xbc\x96"), "名\uFFFD");
    EXPECT_EQ(utf8FromCp932(nullptr), "");
}

}  // namespace
