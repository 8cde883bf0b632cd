// Texts of the title and game-over screens, as code page 932 (Shift-JIS) bytes.
// Each is followed by a comment with the same text in UTF-8 for reading.
#pragma once

namespace texts {

// Each text stays one line of escapes, split only where a hex escape would run into the next
// character.
// clang-format off

// Subtitle of the title screen.
// 久々のモフラ、出張記念ゲェムヾ( ﾟдﾟ)ﾉ''
inline constexpr const char kSubtitle[] = "\x8bv\x81X\x82\xcc\x83\x82\x83t\x83\x89\x81" "A\x8fo\x92\xa3\x8bL\x94O\x83Q\x83" "F\x83\x80\x81S( \xdf\x84t\xdf)\xc9''";

// One-line notice at the foot of the title screen.
// Ｚかスペースで開始　←→で移動　Ｚかスペースでジャンプ
inline constexpr const char kTitleNotice[] = "\x82y\x82\xa9\x83X\x83y\x81[\x83X\x82\xc5\x8aJ\x8en\x81@\x81\xa9\x81\xa8\x82\xc5\x88\xda\x93\xae\x81@\x82y\x82\xa9\x83X\x83y\x81[\x83X\x82\xc5\x83W\x83\x83\x83\x93\x83v";

// Title, drawn in the large font.
// モフラに行って来た！！
inline constexpr const char kTitle[] = "\x83\x82\x83t\x83\x89\x82\xc9\x8ds\x82\xc1\x82\xc4\x97\x88\x82\xbd\x81I\x81I";

// Message of the game-over screen, drawn in the large font.
// ＧＡＭＥ　ＯＶＥＲ
inline constexpr const char kGameOver[] = "\x82" "f\x82`\x82l\x82" "d\x81@\x82n\x82u\x82" "d\x82q";

// clang-format on

}  // namespace texts
