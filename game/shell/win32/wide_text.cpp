/*
 * Converts in two calls: one measures, the next fills the string.
 */
#include "wide_text.h"

#include <windows.h>

std::wstring wideFromCp932(const char* text) {
    // Length -1 includes the terminating zero: "abc" measures 4.
    const int length = MultiByteToWideChar(932, 0, text, -1, nullptr, 0);
    if (length <= 0) {
        return std::wstring();
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(932, 0, text, -1, wide.data(), length);
    wide.resize(static_cast<std::size_t>(length - 1));  // drop the terminating zero
    return wide;
}
