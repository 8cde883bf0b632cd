// The screen texts are stored as code page 932 bytes; decoding them must give the exact texts.
#include "texts.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

std::string cp932ToUtf8(const std::string& bytes) {
    iconv_t converter = iconv_open("UTF-8", "CP932");
    if (converter == reinterpret_cast<iconv_t>(-1)) return "(no converter)";
    std::string in = bytes;
    std::string out(bytes.size() * 4, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    const std::size_t result = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1)) return "(invalid)";
    out.resize(out.size() - outLeft);
    return out;
}

TEST(ScreenTexts, DecodeToTheirJapaneseTexts) {
    EXPECT_EQ(cp932ToUtf8(texts::kSubtitle), "久々のモフラ、出張記念ゲェムヾ( ﾟдﾟ)ﾉ''");
    EXPECT_EQ(cp932ToUtf8(texts::kTitle), "モフラに行って来た！！");
    EXPECT_EQ(cp932ToUtf8(texts::kGameOver), "ＧＡＭＥ　ＯＶＥＲ");
    EXPECT_EQ(cp932ToUtf8(texts::kTitleNotice), "Ｚかスペースで開始　←→で移動　Ｚかスペースでジャンプ");
}

}  // namespace
