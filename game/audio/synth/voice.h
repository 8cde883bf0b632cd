// One sounding note: its oscillator, envelope and stereo gains, and how it renders itself
// into the synthesiser's 32-bit mixing buffer.
#pragma once

#include <cstdint>

#include "envelope.h"
#include "instruments.h"

namespace synth {

struct Voice {
    // Who the voice plays for.
    std::uint8_t channel = 0;
    std::uint8_t note = 0;
    std::uint8_t velocity = 0;
    bool keyDown = false;      // note on, no note off yet
    bool heldByPedal = false;  // note off arrived while the sustain pedal was down
    std::uint64_t startOrder = 0;
    std::uint64_t releaseOrder = 0;  // 0 while sounding

    // A note waiting for this voice to finish fading out after it was stolen.
    bool pending = false;
    std::uint8_t pendingChannel = 0;
    std::uint8_t pendingNote = 0;
    std::uint8_t pendingVelocity = 0;

    // The sound.
    Wave wave = Wave::Square;
    std::int32_t peak = 0;
    std::uint32_t phase = 0;
    std::uint32_t increment = 0;
    std::uint32_t partialPhase = 0;  // the bell's second partial
    std::uint32_t partialIncrement = 0;
    // Drums: the tone sweeps from its start towards sweepTarget; noise is mixed in.
    std::int64_t sweepTarget = 0;
    std::int64_t sweepCoefficient = 0;
    std::int32_t toneMixQ10 = 0;
    std::int32_t noiseMixQ10 = 0;
    bool brightNoise = false;
    std::uint32_t noiseState = 0;
    std::int32_t lastNoise = 0;

    Envelope envelope;
    std::int32_t gainLeft = 0;  // Q15, velocity, volume, expression, pan and peak included
    std::int32_t gainRight = 0;

    bool active() const { return !envelope.done(); }
    bool released() const { return releaseOrder != 0; }
};

// Adds the voice's next frames to `mix` (interleaved left, right) and returns how many it
// rendered: `frames`, or fewer when the voice fell silent on the way.
std::uint32_t renderVoice(Voice& voice, std::int32_t* mix, std::uint32_t frames);

}  // namespace synth
