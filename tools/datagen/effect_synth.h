// A small synthesiser for the sound effects. An effect is a sum of voices; each voice is one
// waveform whose pitch glides exponentially from its start pitch to its end pitch, shaped
// by a linear attack, an exponential decay and a linear release at its end. The mix gets a
// few milliseconds of fade at both ends (no clicks) and is scaled so that its loudest
// sample sits at the requested peak.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datagen {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

struct Voice {
    Waveform wave = Waveform::Sine;
    double start = 0;         // seconds from the effect's start
    double length = 0.1;      // seconds
    double pitch = 440;       // Hz at the start (for noise: how often a new value is drawn)
    double glide = 0;         // Hz at the end; 0 keeps the start pitch
    double level = 1;         // relative loudness before the whole effect is scaled
    double attack = 0.002;    // seconds of linear rise
    double decay = 0;         // seconds for the level to fall to 1/e; 0 holds it
    double release = 0.01;    // seconds of linear fall before the voice's end
    double duty = 0.5;        // square wave: fraction of the period spent high
    double vibratoRate = 0;   // Hz
    double vibratoDepth = 0;  // semitones either way
    double cutoff = 0;        // one-pole low-pass cut-off in Hz; 0 leaves the voice unfiltered
};

struct Effect {
    std::string file;  // output name, for example "bell10.wav"
    int sampleRate = 22050;
    double fade = 0.004;     // seconds of fade in and out of the whole mix
    double peakDbfs = -1.2;  // the loudest sample, in dB relative to full scale
    std::vector<Voice> voices;
};

// Length of the effect in samples: up to the end of its last voice.
std::size_t effectSamples(const Effect& effect);

// Renders 16-bit signed samples. Deterministic: noise comes from a fixed-seed generator.
std::vector<std::int16_t> renderEffect(const Effect& effect);

}  // namespace datagen
