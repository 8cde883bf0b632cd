#include "music_player.h"

namespace {
// Arguments the player gives the library: room for ten songs on the default output, and
// repeat the music whenever it ends.
constexpr std::int32_t kMaxSongs = 10;
constexpr std::int32_t kDefaultOutput = -1;
constexpr std::int32_t kRepeat = 1;
}  // namespace

MusicPlayer::MusicPlayer(MusicLibrary& library) : library_(library) {}

MusicPlayer::~MusicPlayer() {
    if (state != State::Idle) {
        stop();
    }
}

std::int32_t MusicPlayer::setWindow(WindowHandle boundWindow) {
    window = boundWindow;
    return 0;
}

std::int32_t MusicPlayer::load(const char* name) {
    state = State::Loaded;
    if (library_.open(kMaxSongs, kDefaultOutput) != 0) {
        return 1;
    }
    if (library_.loadFile(&music, name) != 0) {
        return 1;
    }
    return 0;
}

std::int32_t MusicPlayer::play() { return library_.play(music, kRepeat); }

void MusicPlayer::stop() {
    state = State::Idle;
    library_.stop();
    library_.free(music);
    library_.close();
}

void MusicPlayer::onNotify() {}
