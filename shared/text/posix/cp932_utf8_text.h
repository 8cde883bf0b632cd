// The program's code page 932 texts as UTF-8 for the desktop's calls, and text the desktop
// gives back (typed into a field) as code page 932 bytes.
#pragma once

#include <string>
#include <string_view>

// A byte sequence that is not code page 932 becomes U+FFFD and the conversion goes on after it.
std::string utf8FromCp932(const char* text);

// A character with no code page 932 form, or a byte that is not UTF-8, becomes one "?" (the
// character Windows puts in place of an unmappable one) and the conversion goes on after it.
std::string cp932FromUtf8(std::string_view text);
