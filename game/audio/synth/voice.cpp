/*
 * Renders one note at a time into the shared mix. The wave is picked once per call, and a loop
 * built for that wave steps the envelope, then the oscillator, and adds the scaled sample to both
 * sides. Phases, noise and sweep stay in the Voice, so a note continues unbroken across calls. A
 * short return count tells the synthesiser at which frame a waiting note can start.
 */
#include "voice.h"

#include "waveforms.h"

namespace synth {
namespace {

// The oscillator's next sample, advancing its phases.
template <Wave kWave>
std::int32_t oscillate(Voice& voice) {
    const std::uint32_t phase = voice.phase;
    voice.phase += voice.increment;
    if constexpr (kWave == Wave::Square) {
        return pulse(phase, 1u << 31, 32767, -32767);
    } else if constexpr (kWave == Wave::Pulse25) {
        // A quarter turn at 49150 balances three quarters at -16384: 12287.5 - 12288, so the mean
        // is practically zero.
        return pulse(phase, 1u << 30, 49150, -16384);
    } else if constexpr (kWave == Wave::Pulse12) {
        return pulse(phase, 1u << 29, 57342, -8192);
    } else if constexpr (kWave == Wave::Triangle) {
        return triangle(phase);
    } else if constexpr (kWave == Wave::Saw) {
        return saw(phase);
    } else if constexpr (kWave == Wave::Organ) {
        return (3 * sineLike(phase) + sineLike(phase << 1)) >> 2;
    } else if constexpr (kWave == Wave::Flute) {
        return sineLike(phase);
    } else if constexpr (kWave == Wave::Bell) {
        // The partial needs a phase of its own: 3.5 times the wrapped main phase would jump half a
        // turn at each wrap.
        const std::uint32_t partial = voice.partialPhase;
        voice.partialPhase += voice.partialIncrement;
        return (3 * sineLike(phase) + sineLike(partial)) >> 2;
    } else {
        // Drum: the tone's pitch glides towards its target, noise rides on top.
        const std::int64_t above = static_cast<std::int64_t>(voice.increment) - voice.sweepTarget;
        // Keeps a fixed share of the gap per frame, from above or below: 3000 towards 1000 with a
        // coefficient of 2^29 (a half in Q30) gives 2000.
        voice.increment =
            static_cast<std::uint32_t>(voice.sweepTarget + (above * voice.sweepCoefficient >> 30));
        std::int32_t hiss = noise(voice.noiseState);
        if (voice.brightNoise) {
            const std::int32_t previous = voice.lastNoise;
            voice.lastNoise = hiss;
            // Differencing neighbours thins out the low frequencies; halving brings the result
            // back into 16 bits.
            hiss = (hiss - previous) >> 1;
        }
        return (sineLike(phase) * voice.toneMixQ10 + hiss * voice.noiseMixQ10) >> 10;
    }
}

template <Wave kWave>
std::uint32_t renderAs(Voice& voice, std::int32_t* mix, std::uint32_t frames) {
    const std::int32_t left = voice.gainLeft;
    const std::int32_t right = voice.gainRight;
    for (std::uint32_t i = 0; i < frames; ++i) {
        const std::int32_t level = voice.envelope.next();
        // Tested before mixing, so frame i is left untouched for the next note.
        if (voice.envelope.done()) {
            return i;
        }
        // Dropping 15 bits of the level first keeps the product in 32 bits: at a level of 2^30 the
        // tallest pulse gives 57342 * 32768, about 1.88 billion, below 2^31.
        const std::int32_t sample = oscillate<kWave>(voice) * (level >> 15) >> 15;
        mix[2 * i] += sample * left >> 15;
        mix[2 * i + 1] += sample * right >> 15;
    }
    return frames;
}

}  // namespace

std::uint32_t renderVoice(Voice& voice, std::int32_t* mix, std::uint32_t frames) {
    if (!voice.active()) {
        return 0;
    }
    switch (voice.wave) {
        case Wave::Square: return renderAs<Wave::Square>(voice, mix, frames);
        case Wave::Pulse25: return renderAs<Wave::Pulse25>(voice, mix, frames);
        case Wave::Pulse12: return renderAs<Wave::Pulse12>(voice, mix, frames);
        case Wave::Triangle: return renderAs<Wave::Triangle>(voice, mix, frames);
        case Wave::Saw: return renderAs<Wave::Saw>(voice, mix, frames);
        case Wave::Organ: return renderAs<Wave::Organ>(voice, mix, frames);
        case Wave::Flute: return renderAs<Wave::Flute>(voice, mix, frames);
        case Wave::Bell: return renderAs<Wave::Bell>(voice, mix, frames);
        case Wave::Drum: return renderAs<Wave::Drum>(voice, mix, frames);
    }
    return 0;
}

}  // namespace synth
