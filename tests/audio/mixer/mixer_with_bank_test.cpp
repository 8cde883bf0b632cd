// The sound bank over the software mixer: what the game hears when it asks for an effect
// several times within a frame and across frames.
#include <gtest/gtest.h>

#include <vector>

#include "fake_sound.h"
#include "sound_bank.h"
#include "software_mixer.h"
#include "wav_bytes.h"

namespace {

using Samples = std::vector<std::int16_t>;

constexpr std::uint32_t kRate = 22050;
constexpr const char* kBell = "data\\bell.wav";

class MixerWithBankTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Eight-bit mono at the mixer's rate: each byte is one frame of (byte - 128) * 256.
        files.files[kBell] = wavbytes::wav({128 + 1, 128 + 2, 128 + 3, 128 + 4});
        ASSERT_EQ(bank.initialize(nullptr), 0);
    }

    // Each call moves the mixer on by `frames`, so tests also use it just to let time pass. One
    // side is enough to check because the bell is mono.
    Samples renderLeft(std::uint32_t frames) {
        Samples out(2 * std::size_t{frames});
        mixer.render(out.data(), frames);
        Samples left;
        for (std::size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
        return left;
    }

    // The order matters: `files` takes the log and `bank` takes the mixer and the files, so they
    // are built before it. Destruction runs backwards, and the bank goes while its mixer still
    // exists.
    EventLog log;
    FakeFileSource files{log};
    SoftwareMixer mixer{kRate};
    SoundBank bank{mixer, files};
};

TEST_F(MixerWithBankTest, RepeatedRequestsInOneFrameSoundOnce) {
    bank.beginFrame();
    bank.play(kBell);
    bank.play(kBell);
    bank.play(kBell);
    EXPECT_EQ(mixer.soundingCount(), 1u);
    // Three overlapping bells would begin with 768 instead of 256.
    EXPECT_EQ(renderLeft(5), (Samples{256, 512, 768, 1024, 0}));
}

TEST_F(MixerWithBankTest, RequestInTheNextFrameOverlapsThroughACopy) {
    bank.beginFrame();
    bank.play(kBell);
    renderLeft(2);
    bank.beginFrame();
    bank.play(kBell);
    EXPECT_EQ(mixer.soundingCount(), 2u);
    EXPECT_EQ(mixer.bufferCount(), 2u) << "the sound and one copy";
    // The first bell has two frames left, 768 and 1024, and the copy adds its 256 and 512 to them.
    // The copy's last two frames then sound alone.
    EXPECT_EQ(renderLeft(5), (Samples{768 + 256, 1024 + 512, 768, 1024, 0}));
}

TEST_F(MixerWithBankTest, FinishedSoundIsStartedAgainWithoutACopy) {
    bank.beginFrame();
    bank.play(kBell);
    // Four frames are the whole bell, so its buffer is free again when the next frame asks for it.
    renderLeft(4);
    bank.beginFrame();
    bank.play(kBell);
    EXPECT_EQ(mixer.bufferCount(), 1u);
    EXPECT_EQ(renderLeft(4), (Samples{256, 512, 768, 1024}));
}

TEST_F(MixerWithBankTest, EveryBufferIsReleasedWithTheBank) {
    {
        SoftwareMixer own(kRate);
        {
            SoundBank scoped(own, files);
            ASSERT_EQ(scoped.initialize(nullptr), 0);
            scoped.play(kBell);
            scoped.beginFrame();
            scoped.play(kBell);
            EXPECT_EQ(own.bufferCount(), 2u);
        }
        // Counted after the bank is destroyed but while the mixer still lives, so the buffers were
        // given back by the bank and not merely lost with the mixer.
        EXPECT_EQ(own.bufferCount(), 0u);
    }
}

}  // namespace
