// The message texts are stored as code page 932 bytes; decoded they must read exactly as intended.
#include "ranking_texts.h"

#include <gtest/gtest.h>

#include "cp932.h"

namespace {

TEST(RankingTexts, DecodeToTheIntendedJapaneseTexts) {
    EXPECT_EQ(cp932ToUtf8(ranking_texts::kCaption), "￣,_√)");
    EXPECT_EQ(cp932ToUtf8(ranking_texts::kNameMissing),
              "名前を半角２５文字以内で入力してくださいまし");
    EXPECT_EQ(cp932ToUtf8(ranking_texts::kBadScore), "スコアデータがおかしいぞ(　・∀・)σ)´д`;)");
}

}  // namespace
