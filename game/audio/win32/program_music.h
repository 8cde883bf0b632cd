// The game's music as one program-wide object: the output, the file reader, the music library
// and the music player, declared in that order so that they are destroyed player first. The
// player's destructor stops music still loaded at exit, which stops the output's worker
// thread before the library and the output it reads from go away. The output plays on the
// sound bank's DirectSound device once the program hands it over.
#pragma once

#include "midi/midi_library.h"
#include "midi/music_files.h"
#include "music_player.h"
#include "direct_sound_music_output.h"

class ProgramMusic {
public:
    ProgramMusic();

    ProgramMusic(const ProgramMusic&) = delete;
    ProgramMusic& operator=(const ProgramMusic&) = delete;

    MusicPlayer& player() { return player_; }
    const DirectSoundMusicOutput& output() const { return output_; }
    // The device the music plays on from the next game on; null lets it go.
    void useSoundDevice(IDirectSound* device) { output_.attach(device); }

private:
    DirectSoundMusicOutput output_;
    midi::DiskFileReader files_;
    midi::MidiLibrary library_;
    MusicPlayer player_;
};

// The one instance. It is made by the first call, which the shell's own program-wide objects
// make before the entry point runs, and destroyed after the entry point returns.
ProgramMusic& programMusic();

// Its player, as the shell and the services reach it.
MusicPlayer& programMusicPlayer();
