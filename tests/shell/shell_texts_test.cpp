// The shell's texts are stored as code page 932 bytes; decoding them must give the exact texts,
// and each failure code must pick its own message.
#include "shell_texts.h"

#include <gtest/gtest.h>

#include "cp932.h"
#include "startup_failure.h"

namespace {

// The expected literals are compared byte for byte with the UTF-8 from cp932ToUtf8, so the
// compiler has to keep this file's literals in UTF-8. Half-width and full-width forms are
// different characters here; normalising the text in an editor would break the test.
TEST(ShellTexts, DecodeToTheirJapaneseTexts) {
    EXPECT_EQ(cp932ToUtf8(shell_texts::kWindowClass), "(ﾟ∀ﾟ)ｱﾋｬ");
    EXPECT_EQ(cp932ToUtf8(shell_texts::kWindowTitle), "MainForm");
    EXPECT_EQ(cp932ToUtf8(shell_texts::kInstanceMutex),
              "二重起動無理ｗｗｗｗｗｗおｋｋｋｋｋｋｋｋｋｗｗｗｗｗｗｗ");
    EXPECT_EQ(cp932ToUtf8(shell_texts::kSecondCopy), "二重起動無理ｗｗｗｗｗｗ");
    EXPECT_EQ(cp932ToUtf8(shell_texts::kSecondCopyCaption), "ヾ( ﾟдﾟ)ﾉ''");
    EXPECT_EQ(cp932ToUtf8(shell_texts::kWarningCaption), "警告");
    EXPECT_EQ(cp932ToUtf8(shell_texts::kInputFailed), "DirectInput関連の不明なエラー");
    EXPECT_EQ(cp932ToUtf8(shell_texts::kSoundFailed),
              "DirectSound関連の不明なエラー\n"
              "サウンドカードが刺さってなかったりするんじゃないのか？\n"
              "このエラーメッセージが頻発するならメールщ((ﾟДﾟ#)щ)ｶﾓｰﾝ");
}

TEST(GraphicsFailureText, EachCodeHasItsMessageAndEveryOtherCodeTheUnknownOne) {
    struct Case {
        std::int32_t code;
        const char* text;
    };
    // Codes 1 to 4 have messages of their own. The other rows try the first code past them and two
    // negative ones, down to the smallest value, so a lookup that treats the code as an unchecked
    // index would not do.
    const Case cases[] = {
        {1, "DirectGraphicsの初期化に失敗ｏ(≧▽≦)Ｏ!!"},
        {2, "デバイスの初期化に失敗＿|￣|○"},
        {3, "DirectSpriteの初期化に失敗(*ﾟДﾟ)∂"},
        {4, "リフレッシュレート変更に失敗しました(´Д｀)"},
        {5, "DirectGraphics関連の不明なエラー（・∀・）"},
        {-1, "DirectGraphics関連の不明なエラー（・∀・）"},
        {INT32_MIN, "DirectGraphics関連の不明なエラー（・∀・）"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp932ToUtf8(graphicsFailureText(c.code)), c.text) << "code " << c.code;
    }
}

}  // namespace
