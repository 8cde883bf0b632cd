#include "program_music.h"

ProgramMusic::ProgramMusic() : library_(files_, output_), player_(library_) {}

ProgramMusic& programMusic() {
    // Made on first use, so that other program-wide objects may take its player while they
    // are constructed, whatever the order of their files. Constructing it opens no device:
    // the output opens only when a game loads its music.
    static ProgramMusic music;
    return music;
}

MusicPlayer& programMusicPlayer() { return programMusic().player(); }
