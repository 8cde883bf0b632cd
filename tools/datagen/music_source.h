// Reads the music's note list. Statements, one a line:
//   title <text>             tempo <beats a minute>       meter <quarter beats a bar>
//   resolution <ticks a quarter>                           loop <bars before it repeats>
//   phrase <name> … end      a run of whole bars of notes, bars separated by "|"
//   track <name> channel <1-16> program <0-127> [volume v] [pan p] [velocity v] [gate g] … end
//                            the phrases the track plays, in order; "name*3" repeats one.
// A note is <pitch>[+<pitch>…]/<length>[.][@velocity]: pitch C4 (middle C) … with # or b,
// a drum name (kick, kick2, snare, snare2, hat, pedal, open, crash, crash2) or r for a rest;
// length 1, 2, 4, 8, 16 or 32 (a whole note to a thirty-second), a dot adds half.
// Every bar must be full and every track must last exactly the loop.
#pragma once

#include <string>

#include "score.h"

namespace datagen {

struct Music {
    std::string title;
    Score score;
};

Music loadMusic(const std::string& path);

}  // namespace datagen
