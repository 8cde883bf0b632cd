// Texts of the ranking dialog's window and controls, as code page 932 (Shift-JIS) bytes: the
// same texts as the Windows dialog's resource. Each is followed by a comment with the same
// text in UTF-8 for reading.
#pragma once

namespace ranking_dialog_texts {

// ランキング送信
inline constexpr const char kTitle[] = "\x83\x89\x83\x93\x83L\x83\x93\x83O\x91\x97\x90M";
// 送信
inline constexpr const char kSend[] = "\x91\x97\x90M";
// 辞退
inline constexpr const char kDecline[] = "\x8e\xab\x91\xde";
// 名前
inline constexpr const char kNameLabel[] = "\x96\xbc\x91O";
// コメント
inline constexpr const char kCommentLabel[] = "\x83R\x83\x81\x83\x93\x83g";
// ランキング表示
inline constexpr const char kShowRanking[] = "\x83\x89\x83\x93\x83L\x83\x93\x83O\x95\x5c\x8e\xa6";
// ※コメントは全角３５文字程度でお願いします
inline constexpr const char kCommentNote[] =
    "\x81\xa6\x83R\x83\x81\x83\x93\x83g\x82\xcd\x91S\x8ap\x82R\x82T\x95\xb6\x8e\x9a\x92\xf6\x93x"
    "\x82\xc5\x82\xa8\x8a\xe8\x82\xa2\x82\xb5\x82\xdc\x82\xb7";

}  // namespace ranking_dialog_texts
