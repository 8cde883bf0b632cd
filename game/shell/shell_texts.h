// Texts of the game's shell (window class, title, mutex name, start-up messages), as code page
// 932 (Shift-JIS) bytes. Each is followed by a comment with the same text in UTF-8 for reading.
#pragma once

namespace shell_texts {

// Name of the window class.
// (ﾟ∀ﾟ)ｱﾋｬ
inline constexpr const char kWindowClass[] = "(\xdf\x81\xcd\xdf)\xb1\xcb\xac";

// Title of the window.
inline constexpr const char kWindowTitle[] = "MainForm";

// Name of the system-wide mutex that keeps a second copy from running.
// 二重起動無理ｗｗｗｗｗｗおｋｋｋｋｋｋｋｋｋｗｗｗｗｗｗｗ
inline constexpr const char kInstanceMutex[] =
    "\x93\xf1\x8f"
    "d\x8bN\x93\xae\x96\xb3\x97\x9d\x82\x97\x82\x97\x82\x97\x82\x97\x82\x97\x82\x97\x82\xa8\x82\x8b"
    "\x82\x8b\x82\x8b\x82\x8b\x82\x8b\x82\x8b\x82\x8b\x82\x8b\x82\x8b\x82\x97\x82\x97\x82\x97\x82"
    "\x97\x82\x97\x82\x97\x82\x97";

// Message and caption shown by a second copy before it ends.
// 二重起動無理ｗｗｗｗｗｗ
inline constexpr const char kSecondCopy[] =
    "\x93\xf1\x8f"
    "d\x8bN\x93\xae\x96\xb3\x97\x9d\x82\x97\x82\x97\x82\x97\x82\x97\x82\x97\x82\x97";
// ヾ( ﾟдﾟ)ﾉ''
inline constexpr const char kSecondCopyCaption[] = "\x81S( \xdf\x84t\xdf)\xc9''";

// Caption of every device failure message.
// 警告
inline constexpr const char kWarningCaption[] = "\x8cx\x8d\x90";

// Graphics device failures, by the code its initialisation returned.
// DirectGraphicsの初期化に失敗ｏ(≧▽≦)Ｏ!!
inline constexpr const char kGraphicsNoDirect3D[] =
    "DirectGraphics\x82\xcc\x8f\x89\x8a\xfa\x89\xbb\x82\xc9\x8e\xb8\x94s\x82\x8f("
    "\x81\x86\x81\xa4\x81\x85)\x82n!!";
// デバイスの初期化に失敗＿|￣|○
inline constexpr const char kGraphicsNoDevice[] =
    "\x83"
    "f\x83o\x83"
    "C\x83X\x82\xcc\x8f\x89\x8a\xfa\x89\xbb\x82\xc9\x8e\xb8\x94s\x81Q|\x81P|\x81\x9b";
// DirectSpriteの初期化に失敗(*ﾟДﾟ)∂
inline constexpr const char kGraphicsNoSprite[] =
    "DirectSprite\x82\xcc\x8f\x89\x8a\xfa\x89\xbb\x82\xc9\x8e\xb8\x94s(*\xdf\x84"
    "D\xdf)\x81\xdd";
// リフレッシュレート変更に失敗しました(´Д｀)
inline constexpr const char kGraphicsNoRefreshRate[] =
    "\x83\x8a\x83t\x83\x8c\x83"
    "b\x83V\x83\x85\x83\x8c\x81["
    "\x83g\x95\xcf\x8dX\x82\xc9\x8e\xb8\x94s\x82\xb5\x82\xdc\x82\xb5\x82\xbd(\x81L\x84"
    "D\x81M)";
// DirectGraphics関連の不明なエラー（・∀・）
inline constexpr const char kGraphicsUnknown[] =
    "DirectGraphics\x8a\xd6\x98"
    "A\x82\xcc\x95s\x96\xbe\x82\xc8\x83G\x83\x89\x81[\x81i\x81"
    "E\x81\xcd\x81"
    "E\x81j";

// Input device failure.
// DirectInput関連の不明なエラー
inline constexpr const char kInputFailed[] =
    "DirectInput\x8a\xd6\x98"
    "A\x82\xcc\x95s\x96\xbe\x82\xc8\x83G\x83\x89\x81[";

// Sound bank failure, three lines.
// DirectSound関連の不明なエラー
// サウンドカードが刺さってなかったりするんじゃないのか？
// このエラーメッセージが頻発するならメールщ((ﾟДﾟ#)щ)ｶﾓｰﾝ
inline constexpr const char kSoundFailed[] =
    "DirectSound\x8a\xd6\x98"
    "A\x82\xcc\x95s\x96\xbe\x82\xc8\x83G\x83\x89\x81[\n\x83T\x83"
    "E\x83\x93\x83h\x83J\x81["
    "\x83h\x82\xaa\x8eh\x82\xb3\x82\xc1\x82\xc4\x82\xc8\x82\xa9\x82\xc1\x82\xbd\x82\xe8\x82\xb7\x82"
    "\xe9\x82\xf1\x82\xb6\x82\xe1\x82\xc8\x82\xa2\x82\xcc\x82\xa9\x81H\n\x82\xb1\x82\xcc\x83G\x83"
    "\x89\x81[\x83\x81\x83"
    "b\x83Z\x81[\x83W\x82\xaa\x95p\x94\xad\x82\xb7\x82\xe9\x82\xc8\x82\xe7\x83\x81\x81["
    "\x83\x8b\x84\x8b((\xdf\x84"
    "D\xdf#)\x84\x8b)\xb6\xd3\xb0\xdd";

}  // namespace shell_texts
