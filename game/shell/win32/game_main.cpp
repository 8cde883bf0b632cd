// The entry point of the game: one copy at a time, the settings of config.ini, the window,
// the devices in their fixed order, the message loop that runs a recorded frame whenever no
// message waits, and the shutdown in its fixed order. A device that fails to start is reported in a
// message box and ends the process with status -1 at once, deleting nothing.
#include <windows.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "configuration.h"
#include "cp932_wide_text.h"
#include "direct_sound_output.h"
#include "file_score_store.h"
#include "score_file.h"
#include "frame_pacer.h"
#include "game.h"
#include "graphics_device.h"
#include "input_device.h"
#include "main_window.h"
#include "private_profile_reader.h"
#include "program_music.h"
#include "program_services.h"
#include "recorded_game.h"
#include "shell_texts.h"
#include "sound_bank.h"
#include "startup_failure.h"
#include "std_sound_file_source.h"
#include "win32_input_platform.h"
#include "win32_pacer_platform.h"

namespace {

// The game object and the references through which it reaches the devices live for the
// whole process, like the music player. Every game is recorded, so that a new best record in
// score.dat gets the replays that prove it beside it as score.rep. Both files are kept in the
// current directory.
FileScoreStore scoreFiles(scorefile::kFileName);
ProgramServices programServices(programMusicPlayer(), scoreFiles);
RecordedGame recordedGame(programServices.services());
Game& game = recordedGame.game();

// Shows a start-up failure and ends the process; the static objects are still destroyed, the
// shell's devices are not (the process ends from the state it reached).
[[noreturn]] void failStartup(HWND owner, const char* text, const char* caption) {
    const std::wstring wideText = widenFromCp932(text);
    const std::wstring wideCaption = widenFromCp932(caption);
    MessageBoxW(owner, wideText.c_str(), wideCaption.c_str(), MB_OK);
    std::exit(kStartupFailureStatus);
}

// The devices the shell owns, each with the platform pieces it runs on. They are made in
// start-up order and released by shutDown in the shutdown order, which is not the reverse
// of the start-up order (the input device goes before the sound bank).
struct ShellDevices {
    std::unique_ptr<Win32PacerPlatform> pacerPlatform;
    std::unique_ptr<FramePacer> pacer;
    std::unique_ptr<GraphicsDevice> graphics;
    std::unique_ptr<Win32InputPlatform> inputPlatform;
    std::unique_ptr<InputDevice> input;
    std::unique_ptr<DirectSoundOutput> soundOutput;
    std::unique_ptr<StdSoundFileSource> soundFiles;
    std::unique_ptr<SoundBank> sound;

    // Each device is detached from the game's references before it goes: the input device,
    // the sound bank, the graphics device, and last the pacer, whose destructor closes the
    // single-instance mutex so that a new copy can start.
    void shutDown() {
        programServices.attachInput(nullptr);
        input.reset();
        inputPlatform.reset();
        programServices.attachSound(nullptr);
        sound.reset();
        soundFiles.reset();
        soundOutput.reset();
        programServices.attachGraphics(nullptr, nullptr);
        graphics.reset();
        programServices.attachPacer(nullptr);
        pacer.reset();
        pacerPlatform.reset();
    }
};

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/,
                   int /*show*/) {
    ShellDevices devices;

    // The pacer comes first: its construction seeds the game's generator. Then only one copy
    // may go on.
    devices.pacerPlatform = std::make_unique<Win32PacerPlatform>();
    devices.pacer = std::make_unique<FramePacer>(*devices.pacerPlatform, game.random);
    programServices.attachPacer(devices.pacer.get());
    if (devices.pacer->createInstanceMutex(shell_texts::kInstanceMutex)) {
        failStartup(nullptr, shell_texts::kSecondCopy, shell_texts::kSecondCopyCaption);
    }

    PrivateProfileReader profile;
    const DisplaySettings settings = readDisplaySettings(currentDirectoryForConfig(), profile);

    // The window, sized from the settings. A window that cannot be made is noticed by the
    // graphics device, which then fails to start.
    registerWindowClass(instance);
    const HWND window = createGameWindow(instance, settings);
    // The window's first paint (the white class background) happens now, not later over the
    // title, which is drawn once only. Under Wine the first paint otherwise comes whenever the
    // display gets round to showing the window.
    UpdateWindow(window);

    devices.graphics = std::make_unique<GraphicsDevice>();
    const std::int32_t graphicsResult = devices.graphics->initialize(window, settings);
    if (graphicsResult != 0) {
        failStartup(window, graphicsFailureText(graphicsResult), shell_texts::kWarningCaption);
    }
    programServices.attachGraphics(devices.graphics.get(), devices.graphics.get());

    // Textures, the pacer's restart and the first scene.
    game.loadResources();

    // The input device and the sound bank are both made before either starts; the music
    // player learns the window in between. Input starts first, so with both failing only its
    // message shows.
    devices.inputPlatform = std::make_unique<Win32InputPlatform>();
    devices.input = std::make_unique<InputDevice>(*devices.inputPlatform);
    devices.soundOutput = std::make_unique<DirectSoundOutput>();
    devices.soundFiles = std::make_unique<StdSoundFileSource>();
    devices.sound = std::make_unique<SoundBank>(*devices.soundOutput, *devices.soundFiles);
    programMusicPlayer().setWindow(window);
    if (devices.input->initialize(window) != 0) {
        failStartup(window, shell_texts::kInputFailed, shell_texts::kWarningCaption);
    }
    if (devices.sound->initialize(window) != 0) {
        failStartup(window, shell_texts::kSoundFailed, shell_texts::kWarningCaption);
    }
    programServices.attachInput(devices.input.get());
    programServices.attachSound(devices.sound.get());
    // Music plays on the effects' device: one mixer and one stream to the system.
    programMusic().useSoundDevice(devices.soundOutput->device());

    // No cursor over a full screen.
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
            recordedGame.step();
        }
    }

    if (fullScreen) {
        ShowCursor(TRUE);
    }
    game.releaseResources();
    devices.shutDown();
    return 0;
}
