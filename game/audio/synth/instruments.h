// What the synthesiser plays for each General MIDI program and each drum note. The tables
// themselves are in instruments.cpp, in one place, so a composer can see which program
// gives which sound.
#pragma once

#include <cstdint>

namespace synth {

// The oscillator shape a voice plays.
enum class Wave : std::uint8_t {
    Square,   // pulse of 50% duty
    Pulse25,  // pulse of 25% duty
    Pulse12,  // pulse of 12.5% duty
    Triangle,
    Saw,
    Organ,  // sine-like with a quieter octave above
    Flute,  // sine-like
    Bell,   // sine-like with an inharmonic partial at 3.5 times the pitch
    Drum,   // noise and a swept tone, shaped by a DrumSound
};

// An attack-decay-sustain-release envelope. Decay and release are exponential with the
// given time constants (the time to fall to 1/e); a sustain of 0 lets the note die away
// on its own while the key is held.
struct EnvelopeShape {
    std::int32_t attackMs;
    std::int32_t decayMs;
    std::int32_t sustainPerMille;
    std::int32_t releaseMs;
};

struct Instrument {
    Wave wave;
    EnvelopeShape envelope;
    std::int32_t peak;  // amplitude at full level, velocity and volume, of 32767
};

// A drum: a tone swept from `startHertz` towards `endHertz` and noise (plain or with its
// low end removed, for cymbals), mixed in the given parts of 1000 and dying away together.
struct DrumSound {
    std::uint32_t startHertz;
    std::uint32_t endHertz;
    std::int32_t sweepMs;
    std::int32_t tonePerMille;
    std::int32_t noisePerMille;
    bool brightNoise;
    std::int32_t decayMs;
    std::int32_t peak;
};

const Instrument& instrumentOfProgram(std::uint8_t program);
const DrumSound& drumOfNote(std::uint8_t note);
// Envelope and level of every drum voice; the DrumSound gives the decay.
Instrument drumInstrument(const DrumSound& drum);

// The channel whose notes are drums (channel 10, counted from 1).
constexpr std::uint8_t kDrumChannel = 9;

}  // namespace synth
