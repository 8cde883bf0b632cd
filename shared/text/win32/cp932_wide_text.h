// Conversions between the program's code page 932 texts and the UTF-16 text of the wide
// Windows calls, independent of the system's code page.
#pragma once

#include <string>

std::wstring widenFromCp932(const char* text);
std::string narrowToCp932(const std::wstring& text);
