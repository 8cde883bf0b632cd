// Prints every visible top-level window of the session with the texts of its child controls,
// one window per line in UTF-8: its title, then each child's text, separated by tabs. The
// end-to-end tests read message boxes with it, caption and message alike.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8Text(HWND window) {
    wchar_t text[1024] = {};
    GetWindowTextW(window, text, 1024);
    char bytes[4096] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, sizeof bytes, nullptr, nullptr);
    std::string result(bytes);
    // Line feeds inside a message stay visible as "\n", so one window stays one line.
    std::string escaped;
    for (const char c : result) {
        if (c == '\n') {
            escaped += "\\n";
        } else if (c != '\r') {
            escaped += c;
        }
    }
    return escaped;
}

BOOL CALLBACK addChild(HWND child, LPARAM line) {
    std::string& text = *reinterpret_cast<std::string*>(line);
    text += '\t';
    text += utf8Text(child);
    return TRUE;
}

BOOL CALLBACK printWindow(HWND window, LPARAM /*unused*/) {
    if (!IsWindowVisible(window)) {
        return TRUE;
    }
    std::string line = utf8Text(window);
    EnumChildWindows(window, addChild, reinterpret_cast<LPARAM>(&line));
    std::printf("%s\n", line.c_str());
    return TRUE;
}

}  // namespace

int main() {
    EnumWindows(printWindow, 0);
    return 0;
}
