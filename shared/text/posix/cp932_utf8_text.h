// The program's code page 932 texts as UTF-8 for the desktop's calls, and text the desktop
// gives back (typed into a field) as code page 932 bytes.
#pragma once

#include <string>
#include <string_view>

// A byte sequence that is not code page 932 becomes U+FFFD and the conversion goes on after it.
std::string utf8FromCp932(const char* text);

// A character with no code page 932 form becomes "?" for each of its UTF-16 units (one, or two
// beyond the Basic Multilingual Plane), as the Windows conversion writes it; a broken UTF-8
// sequence becomes one "?". The conversion goes on after either. Unlike Windows, no character
// is replaced by a look-alike (Windows writes "e" for "é"): the result never depends on
// anything but the code page.
std::string cp932FromUtf8(std::string_view text);
