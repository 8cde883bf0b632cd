// Our own texts are code page 932 bytes; the system gets them as UTF-16 through the wide
// calls, so they read correctly whatever the system's own code page is.
#pragma once

#include <string>

std::wstring wideFromCp932(const char* text);
