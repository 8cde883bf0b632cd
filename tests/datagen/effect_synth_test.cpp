// The effects synthesiser: every waveform comes out at the requested peak with silent ends,
// glides move the pitch, voices start where they are placed, and rendering is repeatable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "effect_synth.h"
#include "wav_reader.h"
#include "wav_writer.h"
#include "sound_load_result.h"

namespace {

using datagen::Effect;
using datagen::Voice;
using datagen::Waveform;

// The fixed 440 Hz, 0.2 s voice gives each test a known sample count; tests that need another
// pitch, start, rate or peak change the returned effect before rendering.
Effect oneVoice(Waveform wave, double length = 0.2) {
    Effect effect;
    effect.file = "test.wav";
    Voice v;
    v.wave = wave;
    v.length = length;
    v.pitch = 440;
    // A square swinging evenly between plus and minus peak, high for a quarter of its cycle, would
    // average half the peak below zero. That gives NarrowSquareCarriesNoOffset a real offset to
    // look for.
    v.duty = 0.25;
    effect.voices.push_back(v);
    return effect;
}

int peakOf(const std::vector<std::int16_t>& samples) {
    int peak = 0;
    // Widening to int first lets -32768 count as 32768, which a 16-bit value could not hold.
    for (const auto s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
}

// Counts sign changes, about two per cycle. Zero counts as non-negative, so silence adds none. The
// range excludes to, and the sample at from serves just as the first predecessor.
int crossings(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    int count = 0;
    for (std::size_t i = from + 1; i < to; ++i) count += (s[i - 1] < 0) != (s[i] < 0);
    return count;
}

TEST(EffectSynthTest, EveryWaveformPeaksAtTheTargetWithSilentEndsAndRendersTheSameTwice) {
    const Waveform waves[] = {Waveform::Sine, Waveform::Square, Waveform::Triangle, Waveform::Saw,
                              Waveform::Noise};
    for (const auto wave : waves) {
        for (const double peakDb : {-1.2, -6.0}) {
            SCOPED_TRACE(static_cast<int>(wave));
            Effect effect = oneVoice(wave);
            effect.peakDbfs = peakDb;
            const auto samples = datagen::renderEffect(effect);
            // 0.2 s at the default 22050 Hz is 4410 samples.
            ASSERT_EQ(samples.size(), 4410u);
            // Decibels become an amplitude: -6 gives 32767 * 10^-0.3, about 16422. The tolerance
            // of one step leaves room for rounding.
            EXPECT_NEAR(peakOf(samples), 32767 * std::pow(10, peakDb / 20), 1.0);
            EXPECT_EQ(samples.front(), 0);
            EXPECT_EQ(samples.back(), 0);
            EXPECT_EQ(samples, datagen::renderEffect(effect));
        }
    }
}

TEST(EffectSynthTest, NarrowSquareCarriesNoOffset) {
    const auto samples = datagen::renderEffect(oneVoice(Waveform::Square, 0.5));
    const double mean =
        std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(samples.size());
    // 300 is below one percent of full scale.
    EXPECT_LT(std::abs(mean), 300.0);
}

TEST(EffectSynthTest, GlideRaisesThePitchAndStartPlacesTheVoice) {
    Effect effect = oneVoice(Waveform::Sine, 0.4);
    effect.voices[0].pitch = 200;
    effect.voices[0].glide = 1600;
    effect.voices[0].start = 0.1;
    const auto samples = datagen::renderEffect(effect);
    // The buffer covers start plus length: 0.1 + 0.4 s gives 11025 samples.
    ASSERT_EQ(samples.size(), static_cast<std::size_t>(0.5 * 22050));
    EXPECT_EQ(peakOf({samples.begin(), samples.begin() + 2205}), 0)
        << "silent before the voice starts";
    const std::size_t quarter = 2205 / 1;  // 0.1 s windows at the voice's start and end
    const int early = crossings(samples, 2205, 2205 + quarter);
    const int late = crossings(samples, samples.size() - quarter, samples.size());
    // Both windows take in part of the glide, so their average pitches lie closer together than
    // 200 and 1600. The test therefore asks for more than a factor of 4, not 8.
    EXPECT_GT(late, 4 * early) << early << " then " << late;
}

TEST(EffectSynthTest, WrittenEffectLoadsThroughTheGameReaderWithItsSamples) {
    Effect effect = oneVoice(Waveform::Triangle, 0.05);
    // A rate other than the default shows that the header carries the effect's own rate.
    effect.sampleRate = 44100;
    const auto samples = datagen::renderEffect(effect);
    const auto bytes = datagen::encodeWav(samples, effect.sampleRate);
    const WavContents wav = readWav(bytes);
    ASSERT_EQ(wav.result, sound_load::kLoaded);
    EXPECT_EQ(wav.format.samplesPerSec, 44100u);
    EXPECT_EQ(wav.format.channels, 1);
    EXPECT_EQ(wav.format.bitsPerSample, 16);
    ASSERT_EQ(wav.samples.size(), samples.size() * 2);
    // The reader hands back bytes, two per sample with the low one first. The cast restores the
    // sign: FF FF becomes 65535, then -1.
    for (std::size_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ(static_cast<std::int16_t>(wav.samples[2 * i] | wav.samples[2 * i + 1] << 8),
                  samples[i])
            << i;
    // RIFF header, chunk header, 18-byte format body and data chunk header make 46 bytes, so 2205
    // samples give a file of 4456 with no other chunks.
    EXPECT_EQ(bytes.size(), 12u + 8u + 18u + 8u + samples.size() * 2);
}

}  // namespace
