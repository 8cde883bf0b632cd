// Which music output the game plays through is decided here and nowhere else. The output and
// the library are defined before the player, so they are destroyed after it: the player's
// destructor may still stop and release music through them.
#include "program_music.h"

#include "midi/midi_library.h"
#include "midi/music_files.h"
#include "midi/music_output.h"

namespace {

// Accepts the music and plays it nowhere, until the wave output takes its place.
class SilentMusicOutput final : public midi::MusicOutput {
public:
    bool open(std::int32_t /*device*/) override { return true; }
    std::uint32_t sampleRate() const override { return 44100; }
    bool start(midi::FrameSource& /*source*/) override { return true; }
    void stop() override {}
    void close() override {}
};

SilentMusicOutput musicOutput;
midi::DiskFileReader musicFiles;
midi::MidiLibrary musicLibrary(musicFiles, musicOutput);
MusicPlayer musicPlayer(musicLibrary);

}  // namespace

MusicPlayer& programMusicPlayer() { return musicPlayer; }
