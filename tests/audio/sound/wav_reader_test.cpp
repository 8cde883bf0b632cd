// The WAV reader on well-formed files and on files whose chunks are missing, misplaced,
// truncated or declare lengths they do not have.
#include "wav_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sound_load_result.h"
#include "wav_bytes.h"

using namespace wavbytes;

namespace {

// Six bytes, an even count, so the data chunk built from them takes no pad byte: 8 header bytes
// plus 6 make the 14 in the form lengths below.
const Bytes kSamples = {0x80, 0x90, 0xA0, 0xB0, 0xC0, 0xD0};

struct Case {
    std::string what;
    Bytes file;
    std::int32_t result;
    // An entry written {} leaves this optional empty and the samples go unchecked, as in the
    // failing cases. Bytes{} is a present but empty vector, so the zero-length data case does
    // check that no samples come back.
    std::optional<Bytes> samples;  // the samples expected when the file loads
};

// Each entry changes one thing in a layout whose sizes are fixed: the form type is 4 bytes, fmt is
// 8 + 18 = 26 and data is 14, so a whole form declares 44. Resizing fmt or kSamples means redoing
// the sums written out in the entries.
std::vector<Case> cases() {
    const Bytes fmt = chunk("fmt ", fmt18());
    const Bytes data = chunk("data", kSamples);
    // Block align 4 and byte rate 88200 agree with 32-bit mono at 22050, so the record is
    // consistent in itself and differs from a PCM one by its tag.
    const Bytes fmt3 = chunk("fmt ", fmt18({.tag = 3, .bits = 32}));
    // Lengths near 2^32 show that positions must not wrap: 0xFFFFFFFF plus its pad byte would be 0
    // in 32 bits, and the search would find the fmt chunk just behind it. A missing pad byte
    // shifts the search by one, so it starts at the "m" of "fmt ". The last RIFF length, 4 + 26 +
    // 8 + 2 = 40, covers only two samples yet all six are expected: the form's end limits where a
    // chunk header is looked for, not how many sample bytes are taken.
    return {
        {"usual file", wav(kSamples), sound_load::kLoaded, kSamples},
        {"empty file", {}, sound_load::kNoWaveForm, {}},
        {"truncated RIFF header", Bytes{'R', 'I', 'F', 'F', 0x20, 0}, sound_load::kNoWaveForm, {}},
        {"RIFF header without form type", cat({id("RIFF"), le32(4)}), sound_load::kNoWaveForm, {}},
        {"form of another type", riff("AVI ", cat({fmt, data})), sound_load::kNoWaveForm, {}},
        {"big-endian RIFX form",
         cat({id("RIFX"), le32(4 + 26 + 14), id("WAVE"), fmt, data}),
         sound_load::kNoWaveForm,
         {}},
        {"WAVE form after a leading chunk", cat({chunk("JUNK", {1, 2, 3}), wav(kSamples)}),
         sound_load::kLoaded, kSamples},
        {"WAVE form after a form of another type", cat({riff("AVI ", {9, 9}), wav(kSamples)}),
         sound_load::kLoaded, kSamples},
        {"leading chunk whose length passes the file's end",
         cat({rawChunk("JUNK", 0xFFFFFFF0u, {}), wav(kSamples)}),
         sound_load::kNoWaveForm,
         {}},
        {"no fmt chunk", riff("WAVE", data), sound_load::kNoFormatChunk, {}},
        {"empty form", riff("WAVE", {}), sound_load::kNoFormatChunk, {}},
        {"fmt after another chunk", riff("WAVE", cat({chunk("LIST", {1, 2, 3, 4}), fmt, data})),
         sound_load::kLoaded, kSamples},
        {"fmt after an odd-length chunk and its pad byte",
         riff("WAVE", cat({chunk("LIST", {1, 2, 3}), fmt, data})), sound_load::kLoaded, kSamples},
        {"odd-length chunk without its pad byte hides fmt",
         riff("WAVE", cat({rawChunk("LIST", 3, {1, 2, 3}), fmt, data})),
         sound_load::kNoFormatChunk,
         {}},
        {"odd-length chunk between fmt and data",
         riff("WAVE", cat({fmt, chunk("fact", {7, 7, 7}), data})), sound_load::kLoaded, kSamples},
        {"chunk before fmt with a length near 2^32",
         riff("WAVE", cat({rawChunk("LIST", 0xFFFFFFFFu, {}), fmt, data})),
         sound_load::kNoFormatChunk,
         {}},
        {"format tag 3", riff("WAVE", cat({fmt3, data})), sound_load::kBadFormat, {}},
        {"fmt chunk cut short by the end of the file",
         riff("WAVE", rawChunk("fmt ", 18, Bytes(17, 1))),
         sound_load::kBadFormat,
         {}},
        {"16-byte fmt chunk at the end of the file",
         riff("WAVE", chunk("fmt ", fmt16())),
         sound_load::kBadFormat,
         {}},
        {"16-byte fmt chunk", riff("WAVE", cat({chunk("fmt ", fmt16()), data})),
         sound_load::kLoaded, kSamples},
        {"fmt chunk with a length near 2^32",
         riff("WAVE", cat({rawChunk("fmt ", 0xFFFFFFFEu, fmt18()), data})),
         sound_load::kNoDataChunk,
         {}},
        {"data before fmt", riff("WAVE", cat({data, fmt})), sound_load::kNoDataChunk, {}},
        {"no data chunk", riff("WAVE", fmt), sound_load::kNoDataChunk, {}},
        {"data chunk longer than the file",
         riff("WAVE", cat({fmt, rawChunk("data", 7, kSamples)})),
         sound_load::kShortData,
         {}},
        {"data chunk with a length near 2^32",
         riff("WAVE", cat({fmt, rawChunk("data", 0xFFFFFFFFu, kSamples)})),
         sound_load::kShortData,
         {}},
        {"zero-length data", riff("WAVE", cat({fmt, chunk("data", {})})), sound_load::kLoaded,
         Bytes{}},
        {"odd-length data at the end of the file without a pad byte",
         riff("WAVE", cat({fmt, rawChunk("data", 5, {1, 2, 3, 4, 5})})), sound_load::kLoaded,
         Bytes{1, 2, 3, 4, 5}},
        {"data followed by more chunks", riff("WAVE", cat({fmt, data, chunk("LIST", {1, 2})})),
         sound_load::kLoaded, kSamples},
        // The form ends at its declared end or at the file's end, whichever is first.
        {"RIFF length beyond the file", rawRiff(0xFFFFFFFFu, "WAVE", cat({fmt, data})),
         sound_load::kLoaded, kSamples},
        {"RIFF length ending before the data chunk",
         rawRiff(4 + 26, "WAVE", cat({fmt, data})),
         sound_load::kNoDataChunk,
         {}},
        {"RIFF length shorter than the form type",
         rawRiff(0, "WAVE", cat({fmt, data})),
         sound_load::kNoFormatChunk,
         {}},
        {"RIFF length ending inside the samples", rawRiff(4 + 26 + 8 + 2, "WAVE", cat({fmt, data})),
         sound_load::kLoaded, kSamples},
    };
}

TEST(WavReader, ReportsTheFirstStepThatFailsOrTheSamples) {
    for (const Case& c : cases()) {
        // Names the entry in a failure message, since all of them share the checks below.
        SCOPED_TRACE(c.what);
        const WavContents contents = readWav(c.file);
        EXPECT_EQ(contents.result, c.result);
        if (c.samples) {
            // Copied into Bytes through iterators, so the comparison does not depend on the
            // container type that the reader uses for its samples.
            EXPECT_EQ(Bytes(contents.samples.begin(), contents.samples.end()), *c.samples);
        }
    }
}

TEST(WavReader, DecodesTheFormatRecordLittleEndian) {
    // The fields differ from one another and most have unequal bytes, so a swapped order or a
    // shifted offset shows: 44100 is stored as 44 AC 00 00, and 0xBEEF read the wrong way round
    // would be 0xEFBE. The extra size also promises far more bytes than the chunk holds, and the
    // file must still load.
    const Bytes format =
        cat({le16(1), le16(2), le32(44100), le32(176400), le16(4), le16(16), le16(0xBEEF)});
    const Bytes file = riff("WAVE", cat({chunk("fmt ", format), chunk("data", {1, 2, 3, 4})}));
    const WavContents contents = readWav(file);
    // Stops here on failure, because the format fields are worth comparing only after a successful
    // load.
    ASSERT_EQ(contents.result, sound_load::kLoaded);
    EXPECT_EQ(contents.format.formatTag, 1);
    EXPECT_EQ(contents.format.channels, 2);
    EXPECT_EQ(contents.format.samplesPerSec, 44100u);
    EXPECT_EQ(contents.format.avgBytesPerSec, 176400u);
    EXPECT_EQ(contents.format.blockAlign, 4);
    EXPECT_EQ(contents.format.bitsPerSample, 16);
    EXPECT_EQ(contents.format.extraSize, 0xBEEF);
}

// A 16-byte format chunk is read as 18 bytes: the first two bytes of the next chunk's
// header become the extra size, which nothing interprets, and the search for "data" still
// starts at the chunk's declared end.
TEST(WavReader, SixteenByteFormatChunkTakesTheNextTwoBytesAsExtraSize) {
    // The data chunk must follow the format chunk directly, since the expected extra size is made
    // of the first two letters of its id. With two 16-bit channels the four sample bytes are one
    // whole frame.
    const Bytes file =
        riff("WAVE",
             cat({chunk("fmt ", fmt16({.channels = 2, .bits = 16})), chunk("data", {5, 6, 7, 8})}));
    const WavContents contents = readWav(file);
    ASSERT_EQ(contents.result, sound_load::kLoaded);
    EXPECT_EQ(contents.format.channels, 2);
    EXPECT_EQ(contents.format.bitsPerSample, 16);
    // The shift binds tighter than the or, so this is 0x64 | 0x6100 = 0x6164, the letters "da"
    // read as a little-endian number.
    EXPECT_EQ(contents.format.extraSize, 'd' | 'a' << 8);
    EXPECT_EQ(Bytes(contents.samples.begin(), contents.samples.end()), (Bytes{5, 6, 7, 8}));
}

}  // namespace
