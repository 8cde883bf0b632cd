// The screen texts are stored as code page 932 bytes; decoding them must give the exact texts.
#include "texts.h"

#include <gtest/gtest.h>

#include "cp932.h"

namespace {

TEST(ScreenTexts, DecodeToTheirJapaneseTexts) {
    EXPECT_EQ(cp932ToUtf8(texts::kSubtitle), "久々のモフラ、出張記念ゲェムヾ( ﾟдﾟ)ﾉ''");
    EXPECT_EQ(cp932ToUtf8(texts::kTitle), "モフラに行って来た！！");
    EXPECT_EQ(cp932ToUtf8(texts::kGameOver), "ＧＡＭＥ　ＯＶＥＲ");
    EXPECT_EQ(cp932ToUtf8(texts::kTitleNotice),
              "Ｚかスペースで開始　←→で移動　Ｚかスペースでジャンプ");
}

}  // namespace
