// Puts text on the clipboard for the end-to-end tests, so that a test can paste Japanese
// into an edit box: reads the UTF-8 file named by the first argument and places its text
// on the clipboard as Unicode text.
#include <windows.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::wstring fromUtf8(const std::string& bytes) {
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(),
                        length);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) return 3;
    const std::string bytes((std::istreambuf_iterator<char>(file)), {});
    const std::wstring text = fromUtf8(bytes);

    const std::size_t size = (text.size() + 1) * sizeof(wchar_t);
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    if (memory == nullptr) return 4;
    std::memcpy(GlobalLock(memory), text.c_str(), size);
    GlobalUnlock(memory);

    if (!OpenClipboard(nullptr)) return 5;
    EmptyClipboard();
    const bool placed = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    CloseClipboard();
    return placed ? 0 : 6;
}
