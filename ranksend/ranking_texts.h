// Texts of the ranking request's messages, as code page 932 (Shift-JIS) bytes.
// Each is followed by a comment with the same text in UTF-8 for reading.
#pragma once

namespace ranking_texts {

// Caption of both messages.
// ￣,_√)
inline constexpr const char kCaption[] = "\x81P,_\x81\xe3)";

// Shown when Send is pressed with an empty name.
// 名前を半角２５文字以内で入力してくださいまし
inline constexpr const char kNameMissing[] =
    "\x96\xbc\x91O\x82\xf0\x94\xbc\x8ap\x82Q\x82T\x95\xb6\x8e\x9a\x88\xc8\x93\xe0\x82\xc5\x93\xfc"
    "\x97\xcd\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2\x82\xdc\x82\xb5";

// Shown when score.dat is missing, short or altered; the program then ends.
// スコアデータがおかしいぞ(　・∀・)σ)´д`;)
inline constexpr const char kBadScore[] =
    "\x83X\x83R\x83"
    "A\x83"
    "f\x81[\x83^\x82\xaa\x82\xa8\x82\xa9\x82\xb5\x82\xa2\x82\xbc(\x81@\x81"
    "E\x81\xcd\x81"
    "E)\x83\xd0)\x81L\x84t`;)";

}  // namespace ranking_texts
