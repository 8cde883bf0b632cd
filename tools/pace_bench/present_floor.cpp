// present-floor [SECONDS]: the least a Direct3D 8 game can do at 60 frames per second: a
// 640 x 480 window whose device is cleared and presented every frame, paced by the game's
// frame pacer, for SECONDS seconds (20 by default) or until the window is closed. Its CPU
// cost under Wine is the floor the game's own cost is compared with.
#include <windows.h>
#include <d3d8.h>

#include <cstdlib>

#include "d3d8_library.h"
#include "frame_pacer.h"
#include "random.h"
#include "win32_pacer_platform.h"

namespace {

bool closed = false;

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        closed = true;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    const int seconds = commandLine[0] != '\0' ? std::atoi(commandLine) : 20;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"PresentFloor";
    RegisterClassW(&windowClass);
    RECT outer{0, 0, 640, 480};
    const DWORD style = WS_VISIBLE | WS_SYSMENU | WS_MINIMIZEBOX | WS_CAPTION;
    AdjustWindowRect(&outer, style, FALSE);
    HWND window = CreateWindowExW(0, L"PresentFloor", L"present-floor", style, CW_USEDEFAULT,
                                  CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top,
                                  nullptr, nullptr, instance, nullptr);

    D3d8Library library;
    IDirect3D8* direct3D = library.createDirect3D(D3D_SDK_VERSION);
    if (direct3D == nullptr) {
        return 1;
    }
    D3DDISPLAYMODE mode{};
    direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode);
    D3DPRESENT_PARAMETERS parameters{};
    parameters.Windowed = TRUE;
    parameters.BackBufferFormat = mode.Format;
    parameters.SwapEffect = D3DSWAPEFFECT_COPY;
    parameters.BackBufferCount = 1;
    parameters.BackBufferWidth = 640;
    parameters.BackBufferHeight = 480;
    parameters.hDeviceWindow = window;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D16;
    IDirect3DDevice8* device = nullptr;
    if (FAILED(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                      D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device))) {
        direct3D->Release();
        return 2;
    }

    Win32PacerPlatform platform;
    Random random;
    FramePacer pacer(platform, random);
    pacer.restart();
    MSG message;
    for (int frame = 0; frame < seconds * 60 && !closed;) {
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
            continue;
        }
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        device->Present(nullptr, nullptr, nullptr, nullptr);
        device->EndScene();
        pacer.waitNextFrame(60);
        ++frame;
    }
    device->Release();
    direct3D->Release();
    return 0;
}
