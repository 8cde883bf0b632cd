// The synthesiser's sound, measured on what it renders: levels under velocity, volume and
// expression, pan, pitch bend, the ways a note ends, drums, voice stealing without clicks,
// and saturation instead of wrap-around when the mix is too loud.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "pcm_measures.h"
#include "synth/soft_limit.h"
#include "synth/synthesizer.h"

namespace {

using pcm::Left;
using pcm::Right;
using pcm::Samples;
using synth::Synthesizer;

constexpr std::uint32_t kRate = 44100;
constexpr std::uint8_t kSquareLead = 80;
constexpr std::uint8_t kOrgan = 16;
constexpr std::uint8_t kFlute = 73;
constexpr std::uint8_t kStrings = 48;

void send(Synthesizer& synthesizer, std::uint8_t status, std::uint8_t data1,
          std::uint8_t data2 = 0) {
    synthesizer.handle({status, data1, data2});
}

void controller(Synthesizer& synthesizer, std::uint8_t channel, std::uint8_t number,
                std::uint8_t value) {
    send(synthesizer, static_cast<std::uint8_t>(0xB0 | channel), number, value);
}

void program(Synthesizer& synthesizer, std::uint8_t channel, std::uint8_t number) {
    send(synthesizer, static_cast<std::uint8_t>(0xC0 | channel), number);
}

void noteOn(Synthesizer& synthesizer, std::uint8_t channel, std::uint8_t note,
            std::uint8_t velocity) {
    send(synthesizer, static_cast<std::uint8_t>(0x90 | channel), note, velocity);
}

void noteOff(Synthesizer& synthesizer, std::uint8_t channel, std::uint8_t note) {
    send(synthesizer, static_cast<std::uint8_t>(0x80 | channel), note, 64);
}

// A held square-lead A (440 Hz) after 0.6 s, with the given channel settings.
Samples heldNote(std::uint8_t velocity, std::uint8_t volume, std::uint8_t expression,
                 std::uint8_t pan = 64) {
    Synthesizer synthesizer(kRate);
    program(synthesizer, 0, kSquareLead);
    controller(synthesizer, 0, 7, volume);
    controller(synthesizer, 0, 11, expression);
    controller(synthesizer, 0, 10, pan);
    noteOn(synthesizer, 0, 69, velocity);
    return pcm::render(synthesizer, pcm::frames(0.6));
}

TEST(SynthesizerTest, VelocityVolumeAndExpressionScaleTheLevelAsSquares) {
    struct Case {
        std::uint8_t velocity, volume, expression;
    };
    const Case cases[] = {{64, 127, 127}, {127, 64, 127}, {127, 127, 64}, {100, 90, 127},
                          {32, 127, 100}, {127, 0, 127},  {127, 127, 0}};
    const Samples full = heldNote(127, 127, 127);
    const double fullLevel = pcm::rms(full, Left, pcm::frames(0.3), pcm::frames(0.6));
    ASSERT_GT(fullLevel, 1000.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "velocity " << int{c.velocity} << " volume "
                                        << int{c.volume} << " expression " << int{c.expression});
        const auto square = [](std::uint8_t value) { return (value / 127.0) * (value / 127.0); };
        const double expected = square(c.velocity) * square(c.volume) * square(c.expression);
        const Samples samples = heldNote(c.velocity, c.volume, c.expression);
        for (pcm::Side side : {Left, Right}) {
            const double level = pcm::rms(samples, side, pcm::frames(0.3), pcm::frames(0.6));
            EXPECT_NEAR(level / fullLevel, expected, expected * 0.01 + 0.0005);
        }
    }
}

TEST(SynthesizerTest, PanZeroAndFullPutTheToneInOneChannelOnly) {
    struct Case {
        std::uint8_t pan;
        bool leftSounds, rightSounds;
    };
    const Case cases[] = {{0, true, false}, {127, false, true}, {64, true, true}, {32, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pan " << int{c.pan});
        const Samples samples = heldNote(127, 127, 127, c.pan);
        const auto end = samples.size() / 2;
        EXPECT_EQ(!pcm::silent(samples, Left, 0, end), c.leftSounds);
        EXPECT_EQ(!pcm::silent(samples, Right, 0, end), c.rightSounds);
    }
    // The centre is even, and a tone panned fully to one side is as loud there as the two
    // sides of the centre together.
    const Samples centre = heldNote(127, 127, 127, 64);
    const Samples left = heldNote(127, 127, 127, 0);
    const double centreLeft = pcm::rms(centre, Left, 0, pcm::frames(0.6));
    const double centreRight = pcm::rms(centre, Right, 0, pcm::frames(0.6));
    EXPECT_NEAR(centreLeft / centreRight, 1.0, 0.01);
    EXPECT_NEAR(pcm::rms(left, Left, 0, pcm::frames(0.6)),
                std::sqrt(centreLeft * centreLeft + centreRight * centreRight), centreLeft * 0.02);
}

// Rising edges of the left side of a square wave per second: its frequency.
double squareFrequency(const Samples& samples, std::size_t fromFrame, std::size_t toFrame) {
    int rising = 0;
    for (std::size_t frame = fromFrame + 1; frame < toFrame; ++frame) {
        rising += samples[2 * (frame - 1)] < 0 && samples[2 * frame] > 0;
    }
    return rising * 44100.0 / static_cast<double>(toFrame - fromFrame);
}

TEST(SynthesizerTest, PitchBendSpansTwoSemitonesEachWay) {
    struct Case {
        std::uint16_t bend;
        double hertz;
    };
    // A at 440 Hz, bent by -2, -1, 0, +1 and (almost) +2 semitones.
    const Case cases[] = {
        {0, 392.00}, {4096, 415.30}, {8192, 440.00}, {12288, 466.16}, {16383, 493.88}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bend " << c.bend);
        Synthesizer synthesizer(kRate);
        program(synthesizer, 0, kSquareLead);
        // Bent before and while the note sounds: both retune it.
        noteOn(synthesizer, 0, 69, 127);
        pcm::render(synthesizer, 1000);
        send(synthesizer, 0xE0, static_cast<std::uint8_t>(c.bend & 0x7F),
             static_cast<std::uint8_t>(c.bend >> 7));
        const Samples samples = pcm::render(synthesizer, pcm::frames(2.0));
        EXPECT_NEAR(squareFrequency(samples, 0, samples.size() / 2), c.hertz, 1.0);
    }
}

TEST(SynthesizerTest, EveryWayOfEndingANoteSilencesItAndTheSustainPedalHoldsIt) {
    struct Case {
        const char* name;
        std::vector<midi::ChannelMessage> ending;
        bool heldAfterwards;
    };
    const std::vector<Case> cases = {
        {"note off", {{0x80, 60, 64}}, false},
        {"note on with velocity 0", {{0x90, 60, 0}}, false},
        {"all notes off", {{0xB0, 123, 0}}, false},
        {"all sound off", {{0xB0, 120, 0}}, false},
        {"pedal down, then note off", {{0xB0, 64, 127}, {0x80, 60, 64}}, true},
        {"pedal down, all notes off", {{0xB0, 64, 127}, {0xB0, 123, 0}}, true},
        {"pedal down, note off, pedal up", {{0xB0, 64, 127}, {0x80, 60, 64}, {0xB0, 64, 0}}, false},
        {"pedal down, note off, reset controllers",
         {{0xB0, 64, 127}, {0x80, 60, 64}, {0xB0, 121, 0}},
         false},
        {"note off on another channel", {{0x81, 60, 64}}, true},
        {"note off of another note", {{0x80, 61, 64}}, true},
    };
    // The same note held throughout, for comparison.
    Synthesizer reference(kRate);
    program(reference, 0, kOrgan);
    noteOn(reference, 0, 60, 100);
    const Samples held = pcm::render(reference, pcm::frames(1.6));
    const double heldLevel = pcm::rms(held, Left, pcm::frames(1.4), pcm::frames(1.6));
    ASSERT_GT(heldLevel, 1000.0);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Synthesizer synthesizer(kRate);
        program(synthesizer, 0, kOrgan);
        noteOn(synthesizer, 0, 60, 100);
        const Samples before = pcm::render(synthesizer, pcm::frames(0.1));
        for (const midi::ChannelMessage& message : c.ending) {
            synthesizer.handle(message);
        }
        const Samples after = pcm::render(synthesizer, pcm::frames(1.5));
        EXPECT_EQ(before.back(), held[before.size() - 1]);  // the note sounded as usual
        const double level = pcm::rms(after, Left, pcm::frames(1.3), pcm::frames(1.5));
        if (c.heldAfterwards) {
            EXPECT_NEAR(level, heldLevel, heldLevel * 0.01);
        } else {
            EXPECT_TRUE(pcm::silent(after, Left, pcm::frames(1.0), pcm::frames(1.5)));
            EXPECT_EQ(synthesizer.soundingVoices(), 0u);
            // Released, not cut: the note fades over more than a few samples.
            EXPECT_FALSE(pcm::silent(after, Left, 0, 64));
        }
    }
}

TEST(SynthesizerTest, DrumsOnChannelTenRingOutOnTheirOwnWithTheirOwnCharacter) {
    struct Case {
        std::uint8_t note;
        const char* name;
        double minCrossings, maxCrossings;  // sign changes per second while loud
        double silentAfter;                 // seconds
    };
    const Case cases[] = {{36, "kick", 40, 800, 1.5},
                          {38, "snare", 2000, 40000, 1.0},
                          {42, "closed hi-hat", 10000, 40000, 0.3},
                          {49, "crash", 10000, 40000, 5.0},
                          {45, "tom", 100, 1500, 1.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Synthesizer synthesizer(kRate);
        noteOn(synthesizer, 9, c.note, 120);
        noteOff(synthesizer, 9, c.note);  // ignored: drums are one-shots
        const Samples samples = pcm::render(synthesizer, pcm::frames(c.silentAfter + 0.5));
        const std::size_t window = pcm::frames(0.02);
        EXPECT_GT(pcm::rms(samples, Left, 0, window), 300.0);
        int crossings = 0;
        for (std::size_t frame = 1; frame < window; ++frame) {
            crossings += (samples[2 * frame] < 0) != (samples[2 * (frame - 1)] < 0);
        }
        const double perSecond = crossings / 0.02;
        EXPECT_GE(perSecond, c.minCrossings);
        EXPECT_LE(perSecond, c.maxCrossings);
        EXPECT_TRUE(pcm::silent(samples, Left, pcm::frames(c.silentAfter), samples.size() / 2));
    }
}

// Fills every voice: first the notes given, then silent ones (velocity 1 gives no
// audible level) on channel 1, so only the given notes are heard.
void fillWithSilentNotes(Synthesizer& synthesizer, std::size_t alreadyUsed) {
    program(synthesizer, 1, kFlute);
    for (std::size_t i = alreadyUsed; i < Synthesizer::kVoices; ++i) {
        noteOn(synthesizer, 1, static_cast<std::uint8_t>(20 + i), 1);
    }
}

TEST(SynthesizerTest, StealingTakesTheOldestReleasedVoiceThenTheOldestSounding) {
    // Voice A sounds on the left (oldest, key held), voice B on the right (released, with a
    // long release); the rest are silent and younger.
    Synthesizer synthesizer(kRate);
    for (std::uint8_t channel : {0, 2}) {
        program(synthesizer, channel, kStrings);
        controller(synthesizer, channel, 10, channel == 0 ? 0 : 127);
    }
    noteOn(synthesizer, 0, 60, 127);
    noteOn(synthesizer, 2, 64, 127);
    fillWithSilentNotes(synthesizer, 2);
    pcm::render(synthesizer, pcm::frames(0.2));
    noteOff(synthesizer, 2, 64);
    const Samples releasing = pcm::render(synthesizer, pcm::frames(0.01));
    ASSERT_FALSE(pcm::silent(releasing, Right, 0, releasing.size() / 2));

    // A new note takes the released voice: the right side falls silent within the fade,
    // the left goes on.
    noteOn(synthesizer, 1, 90, 1);
    const Samples first = pcm::render(synthesizer, pcm::frames(0.05));
    const std::size_t fade = Synthesizer::kStealFadeFrames;
    EXPECT_TRUE(pcm::silent(first, Right, fade, first.size() / 2));
    EXPECT_FALSE(pcm::silent(first, Left, fade, first.size() / 2));

    // With nothing released left, the next takes the oldest sounding voice: A.
    noteOn(synthesizer, 1, 91, 1);
    const Samples second = pcm::render(synthesizer, pcm::frames(0.05));
    EXPECT_TRUE(pcm::silent(second, Left, fade, second.size() / 2));
    EXPECT_EQ(synthesizer.soundingVoices(), Synthesizer::kVoices);
}

TEST(SynthesizerTest, StealingNeverStepsFurtherThanTheFadeAllows) {
    // The oldest voice is a loud low flute; the new note that steals it is another. Whatever
    // the moment of the steal, the step between samples stays within what the two tones'
    // own slopes, the fade and the new note's attack allow; cutting the old tone off would
    // step by up to its whole amplitude.
    for (std::uint32_t offset = 0; offset < 700; offset += 37) {
        SCOPED_TRACE(testing::Message() << "steal at frame " << 4410 + offset);
        Synthesizer synthesizer(kRate);
        program(synthesizer, 0, kFlute);
        noteOn(synthesizer, 0, 36, 127);
        fillWithSilentNotes(synthesizer, 1);
        const Samples before = pcm::render(synthesizer, 4410 + offset);
        const int amplitude = std::max(std::abs(*std::max_element(before.begin(), before.end())),
                                       std::abs(*std::min_element(before.begin(), before.end())));
        noteOn(synthesizer, 0, 38, 127);
        const Samples after = pcm::render(synthesizer, 2000);

        Samples joined(before.end() - 2, before.end());  // the last frame before the steal
        joined.insert(joined.end(), after.begin(), after.end());
        // A tone of amplitude a at f Hz moves at most 2 pi f a / rate per sample.
        const double slope = 2 * 3.1416 * (65.41 + 73.42) * amplitude / kRate;
        const double allowed = slope + amplitude / double{Synthesizer::kStealFadeFrames} +
                               amplitude / (0.020 * kRate) + 4;
        EXPECT_LE(pcm::largestStep(joined, Left, 0, joined.size() / 2), allowed);
        EXPECT_GT(amplitude, 3000);
        EXPECT_FALSE(pcm::silent(after, Left, 1000, 2000));  // the new note plays
    }
}

TEST(SynthesizerTest, TooLoudAMixBendsTowardsFullScaleInsteadOfWrappingAround) {
    // Every voice plays the same square in phase: far beyond full scale.
    Synthesizer synthesizer(kRate);
    program(synthesizer, 0, kSquareLead);
    for (std::size_t i = 0; i < Synthesizer::kVoices; ++i) {
        noteOn(synthesizer, 0, 57, 127);
    }
    const Samples samples = pcm::render(synthesizer, pcm::frames(0.5));
    int high = 0;
    int low = 0;
    for (std::size_t frame = pcm::frames(0.2); frame < samples.size() / 2; ++frame) {
        for (pcm::Side side : {Left, Right}) {
            const std::int16_t sample = samples[2 * frame + side];
            high += sample > synth::kSoftLimitKnee && sample < synth::kFullScale;
            low += sample < -synth::kSoftLimitKnee && sample > -synth::kFullScale;
        }
    }
    const int total = 2 * static_cast<int>(samples.size() / 2 - pcm::frames(0.2));
    EXPECT_EQ(high + low, total);  // every sample past the knee, none at full scale, none wrapped
    EXPECT_NEAR(high, total / 2, total / 50);
}

}  // namespace
