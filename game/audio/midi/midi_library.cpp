/*
 * Keeps parsed songs under handles and lets one at a time feed the output. A file's bytes go
 * through readMidiFile into a Song held on the heap; play wraps that song in a renderer, and the
 * output pulls frames through render until stop. open must succeed before loadFile or play can,
 * and it fixes the sample rate for renderers made later. A non-null renderer_ marks that something
 * is playing, so play, free and close go through stop before they drop a renderer or the song it
 * reads.
 */
#include "midi_library.h"

#include <algorithm>
#include <string>

#include "midi_file.h"

namespace midi {
namespace {

std::int32_t result(MusicResult code) { return static_cast<std::int32_t>(code); }

}  // namespace

MidiLibrary::MidiLibrary(MusicFileReader& files, MusicOutput& output)
    : files_(files), output_(output) {}

MidiLibrary::~MidiLibrary() { close(); }

std::int32_t MidiLibrary::open(std::int32_t maxSongs, std::int32_t outputDevice) {
    if (open_) {
        return result(MusicResult::Ok);  // already open: keep what is loaded and playing
    }
    if (maxSongs <= 0) {
        return result(MusicResult::BadArgument);
    }
    const std::uint32_t rate = output_.preferredSampleRate().value_or(kMusicSampleRate);
    if (!output_.open(outputDevice, rate, kMusicChannels)) {
        return result(MusicResult::OutputFailed);
    }
    // Set only once the output has opened, so a failed open leaves the library closed and open can
    // be called again.
    open_ = true;
    sampleRate_ = rate;
    maxSongs_ = static_cast<std::size_t>(maxSongs);
    return result(MusicResult::Ok);
}

std::int32_t MidiLibrary::loadFile(MusicHandle* music, const char* name) {
    if (music == nullptr) {
        return result(MusicResult::BadArgument);
    }
    // A failed load leaves no handle behind to play or free by mistake.
    *music = 0;
    if (!open_) {
        return result(MusicResult::NotOpen);
    }
    if (name == nullptr) {
        return result(MusicResult::BadArgument);
    }
    // Checked before the file is read. After open(10, -1), ten loads fit and the eleventh returns
    // NoRoom until free removes a song.
    if (songs_.size() >= maxSongs_) {
        return result(MusicResult::NoRoom);
    }
    const auto bytes = files_.readFile(name, kMaxFileBytes);
    if (!bytes) {
        return result(MusicResult::FileUnreadable);
    }
    MidiReadResult read = readMidiFile(*bytes);
    if (read.error != MidiError::None) {
        return result(MusicResult::FileMalformed);
    }
    const MusicHandle handle = nextHandle();
    songs_.push_back({handle, std::make_unique<Song>(std::move(read.song))});
    *music = handle;
    return result(MusicResult::Ok);
}

std::int32_t MidiLibrary::play(MusicHandle music, std::int32_t repeat) {
    if (!open_) {
        return result(MusicResult::NotOpen);
    }
    LoadedSong* loaded = find(music);
    if (loaded == nullptr) {
        return result(MusicResult::UnknownMusic);
    }
    stop();  // playing again, or another song, starts from the beginning
    // The renderer must exist before the output starts, because render may be called from the
    // output's thread straight away.
    renderer_ = std::make_unique<SongRenderer>(*loaded->song, sampleRate_, repeat != 0);
    playing_ = music;
    if (!output_.start(*this)) {
        renderer_.reset();
        playing_ = 0;
        return result(MusicResult::OutputFailed);
    }
    return result(MusicResult::Ok);
}

std::int32_t MidiLibrary::stop() {
    if (renderer_ == nullptr) {
        return result(MusicResult::Ok);
    }
    // The output stops first: render uses renderer_ without a check, so it may be destroyed only
    // once no call can be running.
    output_.stop();
    renderer_.reset();
    playing_ = 0;
    return result(MusicResult::Ok);
}

std::int32_t MidiLibrary::free(MusicHandle music) {
    auto loaded = std::find_if(songs_.begin(), songs_.end(),
                               [music](const LoadedSong& song) { return song.handle == music; });
    if (music == 0 || loaded == songs_.end()) {
        return result(MusicResult::UnknownMusic);
    }
    // stop leaves songs_ alone, so the iterator found above is still valid for the erase.
    if (music == playing_) {
        stop();
    }
    songs_.erase(loaded);
    return result(MusicResult::Ok);
}

std::int32_t MidiLibrary::close() {
    if (!open_) {
        return result(MusicResult::Ok);
    }
    stop();
    songs_.clear();
    output_.close();
    open_ = false;
    return result(MusicResult::Ok);
}

void MidiLibrary::render(std::int16_t* out, std::uint32_t frames) {
    // Only called between a successful start and the stop that waits for it to return.
    renderer_->render(out, frames);
}

MidiLibrary::LoadedSong* MidiLibrary::find(MusicHandle music) {
    for (LoadedSong& loaded : songs_) {
        if (music != 0 && loaded.handle == music) {
            return &loaded;
        }
    }
    return nullptr;
}

MusicHandle MidiLibrary::nextHandle() {
    // Handles are never 0 and never one still loaded, even after the counter wraps.
    do {
        // After 0xFFFFFFFF the counter wraps to 0, which is skipped; 1 comes next, unless a song
        // loaded long ago still holds it.
        ++lastHandle_;
    } while (lastHandle_ == 0 || find(lastHandle_) != nullptr);
    return lastHandle_;
}

}  // namespace midi
