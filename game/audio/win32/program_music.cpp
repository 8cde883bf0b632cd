#include "program_music.h"

ProgramMusic::ProgramMusic() : library_(files_, output_), player_(library_) {}

namespace {
// Constructing it touches no device: the output opens only when a game loads its music.
ProgramMusic theProgramMusic;
}  // namespace

ProgramMusic& programMusic() {
    return theProgramMusic;
}
