/*
 * Registers the window class, creates the window and answers its messages. The window procedure
 * reaches the rest of the program through quitFlag, which ends the message loop, and through the
 * music player. registerWindowClass has to run before createGameWindow, because creation looks the
 * class up by the name both share.
 */
#include "main_window.h"

#include <optional>
#include <string>

#include "cp932_wide_text.h"
#include "program_music.h"
#include "shell_texts.h"
#include "window_size.h"

volatile int quitFlag = 0;

namespace {

// IDC_ARROW, the standard arrow cursor, as the wide call takes it.
const LPCWSTR kArrowCursor = MAKEINTRESOURCEW(32512);

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // No WM_QUIT is posted, so the message loop ends by this flag alone.
        case WM_DESTROY: quitFlag = 1; return 1;
        case WM_KEYDOWN:
            // Any key, while Escape is down or was pressed since the last asking.
            if (GetAsyncKeyState(VK_ESCAPE) != 0) {
                quitFlag = 1;
            }
            break;
        case MM_MCINOTIFY:
            // MCI also notifies when playing was aborted, superseded or failed; those are not
            // passed to the player.
            if (wParam == MCI_NOTIFY_SUCCESSFUL) {
                programMusicPlayer().onNotify();
            }
            break;
        default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The class name as the wide calls want it, made once.
const std::wstring& windowClassName() {
    // Static, so a pointer taken with c_str() stays valid after the call returns.
    static const std::wstring name = widenFromCp932(shell_texts::kWindowClass);
    return name;
}

}  // namespace

void registerWindowClass(HINSTANCE instance) {
    WNDCLASSW windowClass{};
    windowClass.style = 0;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = nullptr;
    windowClass.hCursor = LoadCursorW(nullptr, kArrowCursor);
    // A stock brush belongs to the system and needs no deleting.
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = windowClassName().c_str();
    RegisterClassW(&windowClass);
}

HWND createGameWindow(HINSTANCE instance, const DisplaySettings& settings) {
    const WindowFrameMetrics frame{GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME),
                                   GetSystemMetrics(SM_CYCAPTION)};
    const std::optional<WindowSize> size = outerWindowSize(settings, frame);
    if (!size) return nullptr;
    const std::wstring title = widenFromCp932(shell_texts::kWindowTitle);
    // WS_VISIBLE shows the window without a ShowWindow call. Without WS_THICKFRAME and
    // WS_MAXIMIZEBOX its border cannot be dragged nor the window maximized, so the computed size
    // holds.
    return CreateWindowExW(0, windowClassName().c_str(), title.c_str(),
                           WS_VISIBLE | WS_SYSMENU | WS_MINIMIZEBOX, CW_USEDEFAULT, CW_USEDEFAULT,
                           size->width, size->height, nullptr, nullptr, instance, nullptr);
}
