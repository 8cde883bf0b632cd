/*
 * Renders an effect by adding its voices into one buffer of doubles, fading both ends of the sum,
 * then scaling it to the requested peak and rounding to 16 bits. The buffer is sized by
 * effectSamples, which must round times exactly as addVoice does. Levels of voices therefore
 * matter only relative to each other. Each noise voice starts its own generator from the same
 * seed, so the output does not depend on the order of rendering.
 */
#include "effect_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace datagen {

namespace {

// Deterministic noise source in -1 … 1 (a linear congruential generator, fixed seed).
class Noise {
public:
    // The top 24 bits of the state, divided by 2^23, lie from 0 to just under 2; subtracting 1
    // centres them, so 1 itself is not reached.
    double next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 23) - 1.0;
    }

private:
    std::uint32_t state_ = 12345u;
};

// Expects a phase from 0 to just under 1. A square with duty 0.25 gives 1.5 for a quarter of the
// period and -0.5 for the rest, which averages to 0.
double oscillator(Waveform wave, double phase, double duty) {
    switch (wave) {
        case Waveform::Sine: return std::sin(2 * std::numbers::pi * phase);
        // Centred on zero whatever the duty, so a narrow pulse leaves no offset to click.
        case Waveform::Square: return (phase < duty ? 1.0 : -1.0) - (2 * duty - 1);
        case Waveform::Triangle: return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
        case Waveform::Saw: return 2 * phase - 1;
        case Waveform::Noise: break;
    }
    return 0;
}

// The factors multiply, and the decay runs from t = 0 alongside the attack rather than after it.
double envelope(const Voice& v, double t) {
    double level = v.level;
    if (v.attack > 0 && t < v.attack) level *= t / v.attack;
    if (v.decay > 0) level *= std::exp(-t / v.decay);
    const double left = v.length - t;
    if (v.release > 0 && left < v.release) level *= std::max(0.0, left / v.release);
    return level;
}

void addVoice(std::vector<double>& mix, const Voice& v, int rate) {
    Noise noise;
    const auto first = static_cast<std::size_t>(std::llround(v.start * rate));
    const auto count = static_cast<std::size_t>(std::llround(v.length * rate));
    const double endPitch = v.glide > 0 ? v.glide : v.pitch;
    // Share of the distance to the new value that the filter moves per sample; 1.0 passes the
    // value through unchanged.
    const double lowPass =
        v.cutoff > 0 ? 1 - std::exp(-2 * std::numbers::pi * v.cutoff / rate) : 1.0;
    double phase = 0, held = 0, filtered = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double progress = static_cast<double>(i) / static_cast<double>(count);
        // Equal times give equal pitch ratios: from 440 to 880 Hz, the halfway point is about 622
        // Hz.
        double pitch = v.pitch * std::pow(endPitch / v.pitch, progress);
        if (v.vibratoRate > 0)
            pitch *= std::pow(
                2.0, v.vibratoDepth * std::sin(2 * std::numbers::pi * v.vibratoRate * t) / 12);
        double value;
        if (v.wave == Waveform::Noise) {
            // Holds each random value until the phase is about to wrap: a pitch of a quarter of
            // the sample rate draws every fourth sample.
            if (i == 0 || phase + pitch / rate >= 1) held = noise.next();
            value = held;
        } else {
            value = oscillator(v.wave, phase, v.duty);
        }
        phase += pitch / rate;
        phase -= std::floor(phase);
        filtered += lowPass * (value - filtered);
        mix[first + i] += filtered * envelope(v, t);
    }
}

}  // namespace

// Start and length are rounded separately, as in addVoice; rounding their sum could come out one
// sample short and let addVoice write past the buffer.
std::size_t effectSamples(const Effect& effect) {
    std::size_t total = 0;
    for (const auto& v : effect.voices)
        total = std::max(total,
                         static_cast<std::size_t>(std::llround(v.start * effect.sampleRate)) +
                             static_cast<std::size_t>(std::llround(v.length * effect.sampleRate)));
    return total;
}

std::vector<std::int16_t> renderEffect(const Effect& effect) {
    if (effect.voices.empty()) throw std::invalid_argument(effect.file + ": no voices");
    std::vector<double> mix(effectSamples(effect), 0.0);
    for (const auto& v : effect.voices) addVoice(mix, v, effect.sampleRate);

    // Fade both ends along a half cosine, so the first and last samples are silent.
    const auto fadeSamples =
        std::min(mix.size() / 2, static_cast<std::size_t>(effect.fade * effect.sampleRate));
    // The fade covers at most half the mix, so the two ends never overlap.
    for (std::size_t i = 0; i < fadeSamples; ++i) {
        const double gain = 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(i) /
                                                 static_cast<double>(fadeSamples));
        mix[i] *= gain;
        mix[mix.size() - 1 - i] *= gain;
    }

    double peak = 0;
    for (const double s : mix) peak = std::max(peak, std::abs(s));
    if (peak == 0) throw std::invalid_argument(effect.file + ": silent");
    // With the default -1.2 dBFS the factor is about 0.871, which puts the loudest sample near
    // 28539.
    const double scale = 32767.0 * std::pow(10.0, effect.peakDbfs / 20) / peak;
    std::vector<std::int16_t> samples;
    samples.reserve(mix.size());
    for (const double s : mix) samples.push_back(static_cast<std::int16_t>(std::lround(s * scale)));
    return samples;
}

}  // namespace datagen
