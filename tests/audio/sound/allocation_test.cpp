// Declared lengths are not trusted with memory: a file that claims gigabytes of samples or
// chunks costs no more than its real size to reject.
#include <gtest/gtest.h>

#include "fake_sound.h"
#include "largest_allocation.h"
#include "sound_bank.h"
#include "sound_load_result.h"
#include "wav_bytes.h"
#include "wav_reader.h"

namespace {

using namespace wavbytes;

TEST(DeclaredLengths, NearTwoToThe32AllocateNothingOfThatSize) {
    const Bytes fmt = chunk("fmt ", fmt18());
    const Bytes files[] = {
        riff("WAVE", cat({fmt, rawChunk("data", 0xFFFFFFFFu, {1, 2, 3})})),
        riff("WAVE", cat({rawChunk("LIST", 0xFFFFFFF8u, {}), fmt})),
        rawRiff(0xFFFFFFFFu, "WAVE", cat({rawChunk("fmt ", 0xFFFFFFFEu, fmt18())})),
    };
    for (const Bytes& file : files) {
        EventLog log;
        FakeSoundOutput output(log);
        FakeFileSource disk(log);
        disk.files["data\\huge.wav"] = file;
        SoundBank bank(output, disk);
        ASSERT_EQ(bank.initialize(nullptr), 0);

        startWatchingAllocations();
        const std::int32_t result = bank.load("data\\huge.wav");
        const WavContents direct = readWav(file);
        const std::size_t largest = stopWatchingAllocations();

        EXPECT_NE(result, sound_load::kLoaded);
        EXPECT_EQ(direct.result, result);
        EXPECT_GT(largest, 0u);  // the watch works: the file's copy alone is an allocation
        EXPECT_LT(largest, 4096u);
    }
}

}  // namespace
