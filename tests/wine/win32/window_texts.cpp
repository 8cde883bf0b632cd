// Lists the texts on screen for the end-to-end tests: for every visible top-level window, a
// line "window<TAB>title<TAB>owner's title" (empty for a window without owner), then one line
// "control<TAB>id<TAB>class<TAB>text" for each of its child windows in order. Texts are asked
// for with WM_GETTEXT, so an edit box of another process answers with what it holds now; a
// line feed inside a text is written as "\n" (and a carriage return dropped), so that every
// window and control stays one line. Written to standard output in UTF-8.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string toUtf8(std::wstring text) {
    std::erase(text, L'\r');
    if (text.empty()) return {};
    const int wideLength = static_cast<int>(text.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), wideLength, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), wideLength, bytes.data(), length, nullptr,
                        nullptr);
    std::string escaped;
    for (const char c : bytes) {
        if (c == '\n') {
            escaped += "\\n";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::wstring textOf(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length))
        return {};
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()),
                        SMTO_ABORTIFHUNG, 2000, &copied);
    text.resize(copied);
    return text;
}

std::string classOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return toUtf8(name);
}

BOOL CALLBACK printControl(HWND control, LPARAM) {
    std::printf("control\t%d\t%s\t%s\n", GetDlgCtrlID(control), classOf(control).c_str(),
                toUtf8(textOf(control)).c_str());
    return TRUE;
}

BOOL CALLBACK printWindow(HWND window, LPARAM) {
    if (!IsWindowVisible(window)) return TRUE;
    const HWND owner = GetWindow(window, GW_OWNER);
    std::printf("window\t%s\t%s\n", toUtf8(textOf(window)).c_str(),
                owner != nullptr ? toUtf8(textOf(owner)).c_str() : "");
    EnumChildWindows(window, printControl, 0);
    return TRUE;
}

}  // namespace

int main() {
    EnumWindows(printWindow, 0);
    std::fflush(stdout);
    return 0;
}
