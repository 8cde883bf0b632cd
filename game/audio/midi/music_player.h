// The game's background music: opens the music library and loads the file when a game
// starts, plays it at once, and stops and releases everything when the game-over screen is
// left, or at exit if music is still loaded then.
#pragma once

#include <cstdint>

#include "music_library.h"
#include "services.h"
#include "window_handle.h"

class MusicPlayer final : public MusicService {
public:
    enum class State : std::int32_t {
        Idle = 0,
        Loaded = 1,
    };

    // `library` must outlive the player: the destructor may still call it.
    explicit MusicPlayer(MusicLibrary& library);
    ~MusicPlayer() override;

    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // Binds the main window; always 0.
    std::int32_t setWindow(WindowHandle boundWindow);
    // 0 when the library opened and the file loaded, else 1. The player counts as Loaded
    // even when this fails, so that stop always releases whatever part did succeed.
    std::int32_t load(const char* name) override;
    // Starts the loaded music, repeating; hands back the library's result.
    std::int32_t play() override;
    // Stops, releases the music and closes the library, whatever the state.
    void stop() override;
    // The window's "playback finished" notification. Neither state acts on it: the library
    // repeats the music by itself.
    void onNotify();

    WindowHandle window = nullptr;
    State state = State::Idle;
    MusicHandle music = 0;

private:
    MusicLibrary& library_;
};
