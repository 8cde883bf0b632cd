// Standard MIDI File, format 1: a first track with the tempo, the time signature and the
// title, then one track per score track (name, program, volume and pan at tick 0, then its
// notes). Every track ends exactly at the loop length, so a player that repeats the file
// from its end returns to the first beat without a gap.
#pragma once

#include <string>

#include "byte_buffer.h"
#include "score.h"

namespace datagen {

Bytes encodeMidi(const Score& score, const std::string& title);

}  // namespace datagen
