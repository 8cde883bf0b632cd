// The music library playing through the software mixer: the game's own song is heard in the
// mixed stream at the mixer's rate, and stopping it silences the stream at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "midi_library.h"
#include "mixer_music_output.h"
#include "music_files.h"

namespace {

constexpr std::uint32_t kRate = 48000;

TEST(MixerMusicOutput, OpensOnlyAtTheMixerRateInStereo) {
    SoftwareMixer mixer(kRate);
    MixerMusicOutput output(mixer);
    EXPECT_EQ(output.preferredSampleRate(), kRate);
    EXPECT_FALSE(output.open(-1, 44100, 2));
    EXPECT_FALSE(output.open(-1, kRate, 1));
    EXPECT_TRUE(output.open(-1, kRate, 2));
    output.close();
    EXPECT_FALSE(mixer.hasMusic());
}

TEST(MixerMusicOutput, StartsOnlyWhenOpenAndStopsAtOnce) {
    struct Silence final : midi::PcmSource {
        void render(std::int16_t*, std::uint32_t) override {}
    } source;
    SoftwareMixer mixer(kRate);
    MixerMusicOutput output(mixer);
    EXPECT_FALSE(output.start(source)) << "not open";
    ASSERT_TRUE(output.open(-1, kRate, 2));
    EXPECT_TRUE(output.start(source));
    EXPECT_TRUE(mixer.hasMusic());
    output.stop();
    EXPECT_FALSE(mixer.hasMusic());
}

TEST(MixerMusic, TheGamesSongIsHeardUntilStopped) {
    SoftwareMixer mixer(kRate);
    MixerMusicOutput output(mixer);
    midi::DiskFileReader files;
    midi::MidiLibrary library(files, output);
    ASSERT_EQ(library.open(10, -1), 0);
    MusicHandle song = 0;
    ASSERT_EQ(library.loadFile(&song, GAME_DATA_DIR "/bgm00.mid"), 0);
    ASSERT_EQ(library.play(song, 1), 0);

    // Two seconds of the mix: the song's notes must be in it.
    std::vector<std::int16_t> mix(2 * std::size_t{kRate} * 2);
    mixer.render(mix.data(), 2 * kRate);
    std::size_t loud = 0;
    for (const std::int16_t s : mix) loud += std::abs(s) > 64 ? 1 : 0;
    EXPECT_GT(loud, mix.size() / 10) << "the song's first two seconds are mostly silent";

    ASSERT_EQ(library.stop(), 0);
    std::vector<std::int16_t> after(2 * 256, 1);
    mixer.render(after.data(), 256);
    EXPECT_EQ(after, std::vector<std::int16_t>(2 * 256, 0));
}

}  // namespace
