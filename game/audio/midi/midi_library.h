// Our music library: loads Standard MIDI Files into songs kept under handles, and plays one
// at a time through a MusicOutput, which pulls PCM rendered by the sequencer and the
// synthesiser (16-bit stereo at 44,100 Hz).
//
// The arguments the music player passes, as this library reads them: open(maxSongs,
// outputDevice) - how many songs may be loaded at once (10) and the output device (-1, the
// system's default); play(music, repeat) - repeat 1 starts the song again from its
// beginning each time it ends. Results are 0 for success and a MusicResult code otherwise.
// Every call is harmless in any state and order: play before or after a failed load, stop,
// free or close with nothing open, a second open without close.
//
// Calls come from one thread. The output pulls on a thread of its own, but the library
// changes what is playing only while the output is stopped (MusicOutput::stop waits).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "music_files.h"
#include "music_output.h"
#include "music_library.h"
#include "song.h"
#include "song_renderer.h"

namespace midi {

enum class MusicResult : std::int32_t {
    Ok = 0,
    NotOpen = 1,         // the call needs an open library
    BadArgument = 2,     // no room asked for, or no place to write the handle
    OutputFailed = 3,    // the output device could not be opened or started
    FileUnreadable = 4,  // missing, unreadable or larger than kMaxFileBytes
    FileMalformed = 5,   // not a Standard MIDI File this library reads
    NoRoom = 6,          // as many songs loaded as open allowed
    UnknownMusic = 7,    // a handle that is not loaded
};

class MidiLibrary final : public MusicLibrary, private PcmSource {
public:
    // Both must outlive the library.
    MidiLibrary(MusicFileReader& files, MusicOutput& output);
    ~MidiLibrary() override;

    MidiLibrary(const MidiLibrary&) = delete;
    MidiLibrary& operator=(const MidiLibrary&) = delete;

    std::int32_t open(std::int32_t maxSongs, std::int32_t outputDevice) override;
    std::int32_t loadFile(MusicHandle* music, const char* name) override;
    std::int32_t play(MusicHandle music, std::int32_t repeat) override;
    std::int32_t stop() override;
    std::int32_t free(MusicHandle music) override;
    std::int32_t close() override;

    bool isOpen() const { return open_; }
    bool isPlaying() const { return renderer_ != nullptr; }
    std::size_t loadedCount() const { return songs_.size(); }

    // Music files are small; anything larger is refused before it is read.
    static constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;

private:
    struct LoadedSong {
        MusicHandle handle;
        std::unique_ptr<Song> song;  // stays put while the sequencer points at it
    };

    void render(std::int16_t* out, std::uint32_t frames) override;
    LoadedSong* find(MusicHandle music);
    MusicHandle nextHandle();

    MusicFileReader& files_;
    MusicOutput& output_;
    bool open_ = false;
    std::uint32_t sampleRate_ = kMusicSampleRate;  // what the output was opened at
    std::size_t maxSongs_ = 0;
    std::vector<LoadedSong> songs_;
    MusicHandle lastHandle_ = 0;
    MusicHandle playing_ = 0;
    std::unique_ptr<SongRenderer> renderer_;
};

}  // namespace midi
