// The program's code page 932 texts as UTF-8, for the desktop's calls. A byte sequence that is
// not code page 932 becomes U+FFFD and the conversion goes on after it.
#pragma once

#include <string>

std::string utf8FromCp932(const char* text);
