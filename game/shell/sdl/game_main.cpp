// The entry point of the game on the desktop (SDL 2): one copy at a time, the settings of
// config.ini in the current folder, a window whose 640 x 480 field is scaled by whole
// multiples and letterboxed (Alt+Enter switches to full screen on the desktop's own mode and
// back), the devices in the Windows program's order, and a loop that handles every waiting
// event and then runs one recorded frame, whose pacer waits for the frame's deadline. Effects
// and music are mixed in software and queued to SDL audio after each frame. A device that
// fails to start is reported in a message box with the Windows program's texts and ends the
// process with status -1 at once. Run from a build or an unpacked folder, the glyphs are read
// from beside the executable and config.ini, data/, score.dat and score.rep are those of the
// current folder; installed, data/ and the glyphs are the installed tree's and the player's
// files are kept in the user's data folder, made on the first run (desktop_game_files.h).
#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "baked_glyphs.h"
#include "configuration.h"
#include "cp932_utf8_text.h"
#include "desktop_game_files.h"
#include "field_scale.h"
#include "file_score_store.h"
#include "frame_pacer.h"
#include "game.h"
#include "gles2_device.h"
#include "ini_file_profile_reader.h"
#include "input_device.h"
#include "midi_library.h"
#include "mixer_music_output.h"
#include "music_files.h"
#include "music_player.h"
#include "program_services.h"
#include "recorded_game.h"
#include "sdl_audio_stream.h"
#include "sdl_gles2_window.h"
#include "sdl_input_platform.h"
#include "sdl_pacer_platform.h"
#include "shell_texts.h"
#include "software_mixer.h"
#include "sound_bank.h"
#include "startup_failure.h"
#include "std_sound_file_source.h"

namespace {

// The codes of graphicsFailureText for what can fail here: no video system, no window or
// context, and the text renderer (the glyphs) or the shaders.
constexpr std::int32_t kNoVideo = 1;
constexpr std::int32_t kNoContext = 2;
constexpr std::int32_t kNoRenderer = 3;

// Shows a start-up failure and ends the process from the state it reached.
[[noreturn]] void failStartup(SDL_Window* owner, const char* text, const char* caption) {
    const std::string utf8Text = utf8FromCp932(text);
    const std::string utf8Caption = utf8FromCp932(caption);
    // SDL shows the box through zenity where it is installed, else through the display itself
    // (X11), which needs the video system started. A box owned by an X11 window is drawn only
    // by X11 itself, which fails on a server without core fonts: then it is shown unowned.
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, utf8Caption.c_str(), utf8Text.c_str(),
                                 owner) != 0 &&
        owner) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, utf8Caption.c_str(), utf8Text.c_str(),
                                 nullptr);
    }
    std::_Exit(kStartupFailureStatus);
}

std::string currentDirectory() {
    std::vector<char> buffer(4096);
    if (!::getcwd(buffer.data(), buffer.size())) return std::string(kConfigPathBufferSize, 'x');
    return buffer.data();
}

// The glyphs of `file`, or of glyphs.bin beside the executable when `file` is empty.
std::optional<BakedGlyphs> readGlyphs(std::string file) {
    if (file.empty()) {
        char* base = SDL_GetBasePath();
        file = std::string(base ? base : "./") + "glyphs.bin";
        SDL_free(base);
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return BakedGlyphs::parse(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
}

void toggleFullScreen(SDL_Window* window) {
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
}

// Sound: the mixer at the stream's rate, the music over it, and the sound bank made later
// over the same mixer. The game object and the references through which it reaches the
// devices live as long as the program, as on Windows.
struct Program {
    explicit Program(const std::string& scoreFile) : scoreFiles{scoreFile} {}

    SoftwareMixer mixer{SdlAudioStream::kStreamRate};
    MixerMusicOutput musicOutput{mixer};
    midi::DiskFileReader musicFiles;
    midi::MidiLibrary musicLibrary{musicFiles, musicOutput};
    MusicPlayer music{musicLibrary};
    FileScoreStore scoreFiles;
    ProgramServices services{music, scoreFiles};
    RecordedGame recorded{services.services()};
};

// The devices in start-up order; shutDown releases them in the Windows program's order.
struct Devices {
    SdlPacerPlatform pacerPlatform;
    std::unique_ptr<FramePacer> pacer;
    SDL_Window* window = nullptr;
    std::unique_ptr<SdlGles2Window> context;
    std::optional<BakedGlyphs> glyphs;
    std::unique_ptr<Gles2Device> graphics;
    std::unique_ptr<SdlInputPlatform> inputPlatform;
    std::unique_ptr<InputDevice> input;
    std::unique_ptr<SdlAudioStream> audio;
    StdSoundFileSource soundFiles;
    std::unique_ptr<SoundBank> sound;

    void shutDown(ProgramServices& services) {
        services.attachInput(nullptr);
        input.reset();
        inputPlatform.reset();
        services.attachSound(nullptr);
        sound.reset();
        audio.reset();
        services.attachGraphics(nullptr, nullptr);
        graphics.reset();
        context.reset();
        if (window) SDL_DestroyWindow(window);
        services.attachPacer(nullptr);
        pacer.reset();
    }
};

// Handles one event; false when the game is to end (the window closed, or any key while
// Escape is down, as the Windows window procedure does).
bool handle(const SDL_Event& event, Devices& devices) {
    switch (event.type) {
        case SDL_QUIT: return false;
        case SDL_KEYDOWN:
            if (SDL_GetKeyboardState(nullptr)[SDL_SCANCODE_ESCAPE] ||
                event.key.keysym.scancode == SDL_SCANCODE_ESCAPE)
                return false;
            if (event.key.keysym.scancode == SDL_SCANCODE_RETURN &&
                (event.key.keysym.mod & KMOD_ALT) != 0) {
                if (!event.key.repeat) toggleFullScreen(devices.window);
                return true;  // the switch is the window's, not a button of the game
            }
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                devices.graphics->showAgain();
            break;
        default: break;
    }
    devices.inputPlatform->handle(event);
    return true;
}

}  // namespace

int main(int /*argc*/, char** /*argv*/) {
    // Where the files are. An installed game that cannot make the user folder cannot keep the
    // player's files and does not start; it says so with the text of a device that failed to
    // initialise, the nearest of the start-up texts.
    const std::optional<DesktopGameFiles> files = prepareDesktopGameFiles(currentDesktopFolders());
    if (!files || (!files->workingFolder.empty() && ::chdir(files->workingFolder.c_str()) != 0)) {
        failStartup(nullptr, shell_texts::kGraphicsNoDevice, shell_texts::kWarningCaption);
    }
    static Program program{files->scoreFile};
    Game& game = program.recorded.game();
    Devices devices;

    // The pacer comes first: its construction seeds the game's generator. Then only one copy
    // may go on.
    devices.pacer = std::make_unique<FramePacer>(devices.pacerPlatform, game.random);
    program.services.attachPacer(devices.pacer.get());
    if (devices.pacer->createInstanceMutex(shell_texts::kInstanceMutex)) {
        failStartup(nullptr, shell_texts::kSecondCopy, shell_texts::kSecondCopyCaption);
    }

    IniFileProfileReader profile;
    const DisplaySettings settings = readDisplaySettings(
        files->configFolder.empty() ? currentDirectory() : files->configFolder, profile);

    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        failStartup(nullptr, graphicsFailureText(kNoVideo), shell_texts::kWarningCaption);
    }
    const std::string title = utf8FromCp932(shell_texts::kWindowTitle);
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (settings.fullScreen != 0) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    devices.context = SdlGles2Window::open(title.c_str(), std::max(settings.width, 1),
                                           std::max(settings.height, 1), flags);
    devices.window = devices.context->window();
    if (!devices.context->ready()) {
        failStartup(devices.window, graphicsFailureText(kNoContext), shell_texts::kWarningCaption);
    }
    devices.glyphs = readGlyphs(files->glyphFile);
    if (devices.glyphs) {
        devices.graphics = std::make_unique<Gles2Device>(devices.context->api(), *devices.glyphs,
                                                         devices.context.get());
    }
    if (!devices.graphics || !devices.graphics->ready()) {
        failStartup(devices.window, graphicsFailureText(kNoRenderer), shell_texts::kWarningCaption);
    }
    program.services.attachGraphics(devices.graphics.get(), devices.graphics.get());
    if (settings.fullScreen != 0) SDL_ShowCursor(SDL_DISABLE);

    // Textures, the pacer's restart and the first scene.
    game.loadResources();

    // Input first, so with both failing only its message shows.
    const bool inputStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    devices.inputPlatform = std::make_unique<SdlInputPlatform>();
    devices.input = std::make_unique<InputDevice>(*devices.inputPlatform);
    if (!inputStarted || devices.input->initialize(nullptr) != 0) {
        failStartup(devices.window, shell_texts::kInputFailed, shell_texts::kWarningCaption);
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) devices.audio = std::make_unique<SdlAudioStream>();
    devices.sound = std::make_unique<SoundBank>(program.mixer, devices.soundFiles);
    if (!devices.audio || !devices.audio->ready() || devices.sound->initialize(nullptr) != 0) {
        failStartup(devices.window, shell_texts::kSoundFailed, shell_texts::kWarningCaption);
    }
    program.services.attachInput(devices.input.get());
    program.services.attachSound(devices.sound.get());

    bool running = true;
    while (running) {
        SDL_Event event;
        while (running && SDL_PollEvent(&event)) running = handle(event, devices);
        if (!running) break;
        program.recorded.step();
        devices.audio->pump(program.mixer);
    }

    game.releaseResources();
    devices.shutDown(program.services);
    SDL_Quit();
    return 0;
}
