// The dialog's fields, messages, shell and process on Windows. Texts cross the boundary as
// UTF-16 through the wide calls, converted with code page 932, so that what the player typed
// becomes the same bytes on a Japanese system and on any other.
#include "win32_ranking_platform.h"

#include <shellapi.h>

#include "cp932_wide_text.h"

std::string Win32RankingPlatform::readField(std::int32_t controlId, std::size_t maxBytes) {
    const HWND field = GetDlgItem(dialog_, controlId);
    if (field == nullptr) return {};
    const int length = GetWindowTextLengthW(field);
    if (length <= 0) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(field, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    std::string bytes = narrowToCp932(text);
    if (bytes.size() > maxBytes) bytes.resize(maxBytes);
    return bytes;
}

void Win32RankingPlatform::showMessage(const char* text, const char* caption) {
    MessageBoxW(dialog_, widenFromCp932(text).c_str(), widenFromCp932(caption).c_str(), MB_OK);
}

void Win32RankingPlatform::openAddress(const std::string& address) {
    // The hand-off form is printable ASCII, so the narrow call passes it on byte for byte.
    ShellExecuteA(nullptr, nullptr, address.c_str(), nullptr, nullptr, SW_HIDE);
}

void Win32RankingPlatform::endProgram(std::int32_t status) {
    ExitProcess(static_cast<UINT>(status));
}
