// The entry point of the game: one copy at a time, the settings of config.ini, the window,
// the devices in their fixed order, the message loop that runs a frame whenever no message
// waits, and the shutdown in its fixed order. A device that fails to start is reported in a
// message box and ends the process with status -1.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "configuration.h"
#include "cp932_wide_text.h"
#include "direct_sound_output.h"
#include "frame_pacer.h"
#include "game.h"
#include "graphics_device.h"
#include "input_device.h"
#include "main_window.h"
#include "private_profile_reader.h"
#include "program_music.h"
#include "program_services.h"
#include "shell_texts.h"
#include "sound_bank.h"
#include "startup_failure.h"
#include "std_sound_file_source.h"
#include "win32_input_platform.h"
#include "win32_pacer_platform.h"

namespace {

// The game object and the references through which it reaches the devices live for the
// whole process, like the music player.
ProgramServices programServices(programMusicPlayer());
Game game(programServices.services());

// Shows a start-up failure and ends the process; the static objects are still destroyed.
[[noreturn]] void failStartup(HWND owner, const char* text, const char* caption) {
    const std::wstring wideText = widenFromCp932(text);
    const std::wstring wideCaption = widenFromCp932(caption);
    MessageBoxW(owner, wideText.c_str(), wideCaption.c_str(), MB_OK);
    std::exit(kStartupFailureStatus);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/,
                   int /*show*/) {
    // 1-2. The pacer (it seeds the game's generator), and the single-instance mutex.
    auto* pacerPlatform = new Win32PacerPlatform;
    auto* pacer = new FramePacer(*pacerPlatform, game.random);
    programServices.attachPacer(pacer);
    if (pacer->createInstanceMutex(shell_texts::kInstanceMutex)) {
        failStartup(nullptr, shell_texts::kSecondCopy, shell_texts::kSecondCopyCaption);
    }

    // 3. The settings.
    PrivateProfileReader profile;
    const DisplaySettings settings = readDisplaySettings(currentDirectoryForConfig(), profile);

    // 4-6. The window.
    registerWindowClass(instance);
    const HWND window = createGameWindow(instance, settings);
    // The window's first paint (the white class background) happens now, not later over the
    // title, which is drawn once only. Under Wine the first paint otherwise comes whenever the
    // display gets round to showing the window.
    UpdateWindow(window);

    // 7. The graphics device.
    auto* graphics = new GraphicsDevice;
    const std::int32_t graphicsResult = graphics->initialize(window, settings);
    if (graphicsResult != 0) {
        failStartup(window, graphicsFailureText(graphicsResult), shell_texts::kWarningCaption);
    }
    programServices.attachGraphics(graphics, graphics);

    // 8. Textures, the pacer's restart and the first scene.
    game.loadResources();

    // 9-12. The input device and the sound bank, and the music player's window.
    auto* inputPlatform = new Win32InputPlatform;
    auto* input = new InputDevice(*inputPlatform);
    auto* soundOutput = new DirectSoundOutput;
    auto* soundFiles = new StdSoundFileSource;
    auto* sound = new SoundBank(*soundOutput, *soundFiles);
    programMusicPlayer().setWindow(window);
    if (input->initialize(window) != 0) {
        failStartup(window, shell_texts::kInputFailed, shell_texts::kWarningCaption);
    }
    if (sound->initialize(window) != 0) {
        failStartup(window, shell_texts::kSoundFailed, shell_texts::kWarningCaption);
    }
    programServices.attachInput(input);
    programServices.attachSound(sound);
    // Music plays on the effects' device: one mixer and one stream to the system.
    programMusic().useSoundDevice(soundOutput->device());

    // 13. No cursor over a full screen.
    const bool fullScreen = settings.fullScreen != 0;
    if (fullScreen) {
        ShowCursor(FALSE);
    }

    // A waiting message always goes first; the waiting between frames is the pacer's.
    MSG message;
    while (quitFlag == 0) {
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        } else {
            game.step();
        }
    }

    if (fullScreen) {
        ShowCursor(TRUE);
    }
    game.releaseResources();
    programServices.attachInput(nullptr);
    delete input;
    delete inputPlatform;
    programServices.attachSound(nullptr);
    delete sound;
    delete soundFiles;
    delete soundOutput;
    programServices.attachGraphics(nullptr, nullptr);
    delete graphics;
    // The pacer's destructor closes the single-instance mutex, so a new copy can start.
    programServices.attachPacer(nullptr);
    delete pacer;
    delete pacerPlatform;
    return 0;
}
