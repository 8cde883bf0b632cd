// The game in a browser page: the GLES 2 device on the page's WebGL canvas, the browser's keys,
// touch areas and first gamepad, effects and music mixed in software and played through
// Web Audio, and the best record with the replays of its games in local storage.
// The browser calls us once per display frame; the fixed-step clock decides how many steps
// of the rules that frame runs, so the game runs at 60 steps a second on any display.
//
// The address may fix a run for tests: ?seed=S (the generator's seed), &stop=N (the loop
// ends after step N, no key is listened to) and &script=TEXT (a replay script in place of the
// keyboard); &probe=audio lets a test read what the audio stream has played.
// ?watch=ID plays back the replay the ranking stores for entry ID: no key starts a game, the
// page's controls set the speed (1, 2 or 4 steps per due step, or paused).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "baked_glyphs.h"
#include "browser_page.h"
#include "fixed_step_clock.h"
#include "game.h"
#include "gles2_device.h"
#include "held_buttons.h"
#include "held_cursor.h"
#include "input_device.h"
#include "midi_library.h"
#include "no_score_store.h"
#include "mixer_music_output.h"
#include "music_files.h"
#include "music_player.h"
#include "page_options.h"
#include "recorded_game.h"
#include "replay_page.h"
#include "replay_playback.h"
#include "replay_script.h"
#include "rules_version.h"
#include "run_services.h"
#include "score_storage.h"
#include "software_mixer.h"
#include "sound_bank.h"
#include "state_line.h"
#include "std_sound_file_source.h"
#include "web_audio_stream.h"
#include "web_input_platform.h"
#include "webgl_context.h"

// The page's side, in web_glue.js.
extern "C" {
// Shows a failure on the page in place of the game.
void reportFailure(const char* text);
// Tells the page that the game runs.
void reportStarted();
}  // extern "C"

namespace {

constexpr const char* kGlyphsPath = "glyphs.bin";

std::vector<std::uint8_t> readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Page {
    PageOptions options;
    ReplayScript script;
    std::optional<BakedGlyphs> glyphs;
    std::unique_ptr<WebGlContext> context;
    std::unique_ptr<Gles2Device> graphics;
    std::unique_ptr<WebInputPlatform> inputPlatform;
    std::unique_ptr<InputDevice> keyboard;
    // A script's buttons, step by step, in place of the keyboard; nothing after its end.
    std::optional<ScriptCursor> scriptSteps;
    HeldButtons scripted;
    // Sound: the page's audio stream, the mixer at its rate, and the sound bank and the
    // music over the mixer, each declared after what it uses, so that it is released first.
    std::unique_ptr<PcmStream> audio;
    std::unique_ptr<SoftwareMixer> mixer;
    StdSoundFileSource soundFiles;
    std::unique_ptr<SoundBank> sound;
    std::unique_ptr<MixerMusicOutput> musicOutput;
    midi::DiskFileReader musicFiles;
    std::unique_ptr<midi::MidiLibrary> musicLibrary;
    std::unique_ptr<MusicPlayer> music;
    BrowserPacer pacer;
    LocalStorageScoreStore scores;
    NoScoreStore noScores;  // a watched game neither reads nor writes the visitor's record
    std::unique_ptr<Services> services;
    // A game played here is recorded; a watched one is played back from its replay.
    std::unique_ptr<RecordedGame> recorded;
    std::unique_ptr<ReplayPlayback> playback;
    std::unique_ptr<Game> watched;
    Game* game = nullptr;
    std::int32_t watchSpeed = 1;
    bool watchEndShown = false;
    FixedStepClock clock;
    std::uint64_t steps = 0;
    bool stopped = false;
    std::string stateLine;
};

Page* page = nullptr;

// The score store offers the page's bar each replay it keeps.
void runStep(Page& p) {
    if (p.scriptSteps) p.scripted.setHeld(p.scriptSteps->next());
    p.recorded->step();
    ++p.steps;
}

void runWatchSteps(Page& p, std::int32_t due) {
    const std::int32_t steps = playbackSteps(due, p.watchSpeed);
    for (std::int32_t i = 0; i < steps; ++i) {
        p.playback->step(*p.game);
        ++p.steps;
    }
    if (p.playback->ended() && !p.watchEndShown) {
        p.watchEndShown = true;
        replay_page::reportWatchEnded(p.playback->disagreement());
    }
}

EM_BOOL onAnimationFrame(double now, void* /*user*/) {
    Page& p = *page;
    const std::int32_t due = p.clock.stepsDue(now);
    if (p.playback) {
        runWatchSteps(p, due);
    } else {
        for (std::int32_t i = 0; i < due && !p.stopped; ++i) {
            runStep(p);
            if (p.options.stopAfter && p.steps >= *p.options.stopAfter) p.stopped = true;
        }
    }
    p.audio->pump(*p.mixer);
    return p.stopped ? EM_FALSE : EM_TRUE;
}

EM_BOOL onVisibility(int /*eventType*/, const EmscriptenVisibilityChangeEvent* event,
                     void* /*user*/) {
    // Back from hidden: count steps afresh, so the game does not race through the time away.
    if (!event->hidden) page->clock.resume();
    return EM_FALSE;
}

void startAudio(Page& p) {
    p.audio = std::make_unique<WebAudioStream>(p.options.audioProbe);
    // Without Web Audio the mixer still runs, unheard, at the rate it would have had.
    p.mixer = std::make_unique<SoftwareMixer>(WebAudioStream::kStreamRate);
    p.sound = std::make_unique<SoundBank>(*p.mixer, p.soundFiles);
    // A mixer in memory always opens.
    p.sound->initialize(nullptr);
    p.musicOutput = std::make_unique<MixerMusicOutput>(*p.mixer);
    p.musicLibrary = std::make_unique<midi::MidiLibrary>(p.musicFiles, *p.musicOutput);
    p.music = std::make_unique<MusicPlayer>(*p.musicLibrary);
}

void startLoop() {
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    emscripten_request_animation_frame_loop(onAnimationFrame, nullptr);
    reportStarted();
}

}  // namespace

extern "C" {

// The game's state line now, as the replay runner prints it, for tests and for looking at a run.
EMSCRIPTEN_KEEPALIVE const char* web_state_line() {
    if (!page || !page->game) return "";
    page->stateLine = formatStateLine(page->steps, *page->game);
    return page->stateLine.c_str();
}

EMSCRIPTEN_KEEPALIVE double web_steps() { return page ? static_cast<double>(page->steps) : 0.0; }

EMSCRIPTEN_KEEPALIVE int web_stopped() { return page && page->stopped ? 1 : 0; }

// A watched replay that could not be fetched or read: the page says why in place of the game.
EMSCRIPTEN_KEEPALIVE void web_watch_failed(const char* reason) {
    reportFailure((std::string("This replay cannot be played: ") + reason).c_str());
}

// The fetched replay of a watched entry: read, then played back from its start of play.
EMSCRIPTEN_KEEPALIVE void web_watch_replay(const unsigned char* bytes, int size) {
    Page& p = *page;
    if (p.playback) return;
    const std::string_view file(reinterpret_cast<const char*>(bytes),
                                static_cast<std::size_t>(size));
    scorefile::ReplayFileReadResult read = scorefile::decodeReplayFile(file, kRulesVersion);
    if (read.games.empty()) {
        web_watch_failed(read.reason.c_str());
        return;
    }
    // Of a record proven by two games, the game of its best score is shown.
    p.playback = std::make_unique<ReplayPlayback>(std::move(read.games.front()));
    p.services = std::make_unique<Services>(Services{*p.graphics, *p.graphics, p.playback->input(),
                                                     *p.sound, *p.music, p.pacer, p.noScores});
    p.watched = std::make_unique<Game>(*p.services);
    p.game = p.watched.get();
    p.game->loadResources();
    p.playback->begin(*p.game);
    replay_page::reportWatching(p.playback->totalFrames());
    startLoop();
}

// Steps per due step of a watched game: 1, 2 or 4, 0 to pause.
EMSCRIPTEN_KEEPALIVE void web_watch_speed(int speed) {
    if (page) page->watchSpeed = speed;
}

EMSCRIPTEN_KEEPALIVE double web_watch_frame() {
    return page && page->playback ? static_cast<double>(page->playback->framesPlayed()) : 0.0;
}

// A touch area of the page pressed (down 1) or released (down 0).
EMSCRIPTEN_KEEPALIVE void web_touch(int virtualKey, int down) {
    if (page && page->inputPlatform)
        page->inputPlatform->touch(static_cast<std::uint32_t>(virtualKey), down != 0);
}

}  // extern "C"

int main() {
    page = new Page;
    Page& p = *page;
    p.options = parsePageOptions(browser_page::query());
    if (p.options.script) {
        std::istringstream text(*p.options.script);
        if (const auto error = parseReplayScript(text, p.script)) {
            const std::string message =
                "script line " + std::to_string(error->line) + ": " + error->message;
            reportFailure(message.c_str());
            return 1;
        }
    }
    p.glyphs = BakedGlyphs::parse(readFile(kGlyphsPath));
    if (!p.glyphs) {
        reportFailure("The glyph file could not be read.");
        return 1;
    }
    p.context = std::make_unique<WebGlContext>("#canvas");
    if (p.context->ready()) p.graphics = std::make_unique<Gles2Device>(p.context->api(), *p.glyphs);
    if (!p.graphics || !p.graphics->ready()) {
        reportFailure("This browser gave the page no WebGL.");
        return 1;
    }

    // A run that stops, follows a script or watches a replay listens to no key: its script
    // (or replay, or nothing) is the input. A seed alone only fixes the generator, for a
    // repeatable game by hand.
    const bool fixedRun = p.options.stopAfter || p.options.script || p.options.watch;
    p.inputPlatform = std::make_unique<WebInputPlatform>(!fixedRun);
    p.keyboard = std::make_unique<InputDevice>(*p.inputPlatform);
    p.keyboard->initialize(nullptr);
    InputService* input = p.keyboard.get();
    if (p.options.script) {
        p.scriptSteps.emplace(p.script.steps);
        input = &p.scripted;
    }
    startAudio(p);
    if (p.options.watch) {
        // The game starts once its replay has come.
        replay_page::fetchReplay(*p.options.watch, p.options.watchDigest);
        return 0;
    }
    p.services = std::make_unique<Services>(
        Services{*p.graphics, *p.graphics, *input, *p.sound, *p.music, p.pacer, p.scores});

    p.recorded = std::make_unique<RecordedGame>(*p.services);
    p.game = &p.recorded->game();
    std::uint32_t seed = browser_page::calendarSeconds();
    if (p.options.script) seed = p.script.seed;
    if (p.options.seed) seed = *p.options.seed;
    p.game->random.seed(seed);
    p.game->loadResources();
    replay_page::offerReplay(p.scores.bestReplay());
    startLoop();
    return 0;
}
