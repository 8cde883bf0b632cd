// The message texts are stored as code page 932 bytes; decoded with the C library's iconv
// (independent of the tool that produced the bytes) they must read exactly as intended.
#include "ranking_texts.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace {

std::string cp932ToUtf8(std::string_view bytes) {
    const iconv_t converter = iconv_open("UTF-8", "CP932");
    if (converter == reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1))) {
        ADD_FAILURE() << "iconv cannot convert from CP932";
        return {};
    }
    std::string input(bytes);
    std::string output(bytes.size() * 3, '\0');
    char* in = input.data();
    char* out = output.data();
    std::size_t inLeft = input.size();
    std::size_t outLeft = output.size();
    const std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1)) {
        ADD_FAILURE() << "not valid CP932: " << bytes;
        return {};
    }
    output.resize(output.size() - outLeft);
    return output;
}

TEST(RankingTexts, DecodeToTheIntendedJapaneseTexts) {
    EXPECT_EQ(cp932ToUtf8(ranking_texts::kCaption), "￣,_√)");
    EXPECT_EQ(cp932ToUtf8(ranking_texts::kNameMissing),
              "名前を半角２５文字以内で入力してくださいまし");
    EXPECT_EQ(cp932ToUtf8(ranking_texts::kBadScore), "スコアデータがおかしいぞ(　・∀・)σ)´д`;)");
}

}  // namespace
