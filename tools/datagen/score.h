// A piece of music as the generator holds it: tracks of notes on a tick grid, each track
// one MIDI channel with a General MIDI program, looping after a whole number of bars.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

struct ScoreNote {
    std::uint32_t tick = 0;    // start, from the beginning of the loop
    std::uint32_t length = 0;  // ticks sounding
    int key = 60;              // MIDI key number, 60 is middle C
    int velocity = 100;

    friend bool operator==(const ScoreNote&, const ScoreNote&) = default;
};

struct ScoreTrack {
    std::string name;
    int channel = 1;   // 1 to 16; 10 is the drum kit
    int program = 0;   // General MIDI program 0 to 127 (ignored on channel 10)
    int volume = 100;  // controller 7
    int pan = 64;      // controller 10
    std::vector<ScoreNote> notes;
};

struct Score {
    double beatsPerMinute = 120;
    int ticksPerQuarter = 96;
    int beatsPerBar = 4;  // quarter-note beats
    int loopBars = 0;     // the piece repeats after this many bars
    std::vector<ScoreTrack> tracks;

    std::uint32_t ticksPerBar() const {
        return static_cast<std::uint32_t>(ticksPerQuarter * beatsPerBar);
    }
    std::uint32_t loopTicks() const { return ticksPerBar() * static_cast<std::uint32_t>(loopBars); }
};

}  // namespace datagen
