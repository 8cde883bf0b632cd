// Code page 932 <-> UTF-16 through the system's converter, for the texts both programs hand
// to the wide Windows calls.
#include "cp932_wide_text.h"

#include <windows.h>

namespace {

constexpr UINT kShiftJis = 932;

}  // namespace

std::wstring widenFromCp932(const char* text) {
    const int length = MultiByteToWideChar(kShiftJis, 0, text, -1, nullptr, 0);
    if (length <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(kShiftJis, 0, text, -1, wide.data(), length);
    wide.resize(static_cast<std::size_t>(length - 1));  // without the terminating zero
    return wide;
}

std::string narrowToCp932(const std::wstring& text) {
    if (text.empty()) return {};
    const int wideLength = static_cast<int>(text.size());
    const int length =
        WideCharToMultiByte(kShiftJis, 0, text.data(), wideLength, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return {};
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(kShiftJis, 0, text.data(), wideLength, bytes.data(), length, nullptr,
                        nullptr);
    return bytes;
}
