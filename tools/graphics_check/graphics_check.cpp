// graphics-check: opens a 640x480 window at the top-left of the screen, initialises the
// graphics device with the settings given on the command line and draws a fixed test picture
// every frame: sprites from the DDS file named first (with tints, half alpha, a reversed and
// an invisible one) and texts in two sizes. After three frames it writes graphics-check.txt
// with the device's state, so that a test can take its screenshot and compare; it stops on
// its own after 60 seconds.
//
//   graphics-check.exe image.dds [fullScreen vsyncWait hardTL bit preset]
//
// With preset 0 the render-state preset is never applied, as on the title screen before the
// first game: sprites then draw with the device's default states, text still blends.
// Exit status: 0 after the run, 10 + the initialisation code when initialisation failed.
#include <windows.h>

#include <cstdlib>
#include <fstream>

#include "graphics_device.h"

namespace {

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND createWindow(int width, int height) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"graphics-check";
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, L"graphics-check", L"graphics-check", WS_POPUP | WS_VISIBLE, 0, 0,
                           width, height, nullptr, nullptr, windowClass.hInstance, nullptr);
}

int argument(int argc, char** argv, int index, int fallback) {
    return index < argc ? std::atoi(argv[index]) : fallback;
}

// "ABCDEFGH" in 16 px, a line of wide Latin letters that the text rectangle cuts, green text,
// and the title-sized Japanese line (モフラ) in 64 px.
void drawPicture(GraphicsDevice& device, const Texture& texture) {
    const SourceRect cell{0, 32, 32, 64};
    device.drawSprite(100, 200, cell, &texture, 0xFFFFFFFFu);
    device.drawSprite(200, 200, cell, &texture, 0xFFFF0000u);
    device.drawSprite(300, 200, cell, &texture, 0x80FFFFFFu);
    device.drawSprite(400, 200, SourceRect{32, 32, 0, 64}, &texture, 0xFFFFFFFFu);
    device.drawSprite(450, 200, cell, &texture, 0x00FFFFFFu);
    device.drawSprite(500, 200, SourceRect{0, 0, 48, 80}, &texture, 0xFFFFFFFFu);
    device.selectFont(16);
    device.drawText(20, 20, "ABCDEFGH", 0xFFFFFFFFu);
    device.drawText(20, 60, "WWWW", 0xFFFFFFFFu);
    device.drawText(20, 100, "88888888", 0xFF00FF00u);
    device.selectFont(64);
    device.drawText(20, 300, "\x83\x82\x83t\x83\x89", 0xFFFFFFFFu);
    device.selectFont(16);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const DisplaySettings settings{argument(argc, argv, 2, 0),
                                   640,
                                   480,
                                   argument(argc, argv, 5, 1),
                                   0,
                                   argument(argc, argv, 3, 0),
                                   1,
                                   argument(argc, argv, 4, 1),
                                   1};
    const HWND window = createWindow(settings.width, settings.height);
    if (!window) return 3;
    int status = 0;
    {
        GraphicsDevice device;
        const std::int32_t code = device.initialize(window, settings);
        if (code != 0) {
            status = 10 + code;
        } else {
            const auto texture = device.load(argv[1], 1);
            if (argument(argc, argv, 6, 1) != 0) device.applyRenderStates();
            std::uint64_t afterFirstFrame = 0;
            const DWORD start = GetTickCount();
            MSG message{};
            for (int frame = 0; GetTickCount() - start < 60000;) {
                if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                    if (message.message == WM_QUIT) break;
                    DispatchMessageW(&message);
                    continue;
                }
                ++frame;
                device.beginScene();
                device.clear(3, 0xFF000000u);
                drawPicture(device, *texture);
                device.present();
                device.endScene();
                if (frame == 1) afterFirstFrame = device.rasterisedGlyphs();
                if (frame == 3) {
                    std::ofstream report("graphics-check.txt");
                    report << "fontSize " << device.fontSize() << "\n"
                           << "rasterisedAfterFirstFrame " << afterFirstFrame << "\n"
                           << "rasterisedAfterThirdFrame " << device.rasterisedGlyphs() << "\n";
                }
                Sleep(16);
            }
        }
    }
    DestroyWindow(window);
    return status;
}
