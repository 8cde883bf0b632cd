// The six calls through which the music player drives a music library: open it, load a file
// (which hands back a music handle), play, stop, release the music, close. The player only
// relies on open and loadFile answering 0 on success; every call must be harmless in any
// state and order, since the game plays after a failed load and stops after a failed open.
#pragma once

#include <cstdint>

// Identifies one loaded piece of music; 0 is never a loaded one.
using MusicHandle = std::uint32_t;

class MusicLibrary {
public:
    virtual ~MusicLibrary() = default;

    // Prepares the library for files. 0 on success.
    virtual std::int32_t open(std::int32_t maxSongs, std::int32_t outputDevice) = 0;
    // Loads the file `name` and writes its handle to `*music`. 0 on success.
    virtual std::int32_t loadFile(MusicHandle* music, const char* name) = 0;
    // Starts the music from its beginning; `repeat` non-zero plays it again each time it ends.
    virtual std::int32_t play(MusicHandle music, std::int32_t repeat) = 0;
    // Stops whatever is playing.
    virtual std::int32_t stop() = 0;
    // Releases the music; a handle that is not loaded is ignored.
    virtual std::int32_t free(MusicHandle music) = 0;
    // Releases everything, so that the next open starts afresh.
    virtual std::int32_t close() = 0;
};
