// The data files in the repository: regenerating them from their sources gives the same
// bytes, and each one loads through the game's own readers in the size and format the game
// expects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "dds_reader.h"
#include "file_bytes.h"
#include "generate.h"
#include "midi/midi_file.h"
#include "palette.h"
#include "sound_load_result.h"
#include "temp_dir.h"
#include "wav_reader.h"

namespace {

// The tests add the slash themselves when they join a file name to this folder. The generator's
// inputs are in its src subfolder.
const std::string kData = DATA_DIR;

// Generates into a temporary folder, so the committed files are only read and a failing run leaves
// them as they were. A change to the generator or its sources needs the regenerated files
// committed with it.
TEST(CommittedDataTest, RegenerationIsByteIdenticalToTheCommittedFiles) {
    TempDir out;
    datagen::generateAll({kData + "/src", out.path().string(), out.file("contact.png")});
    for (const char* name : datagen::kGeneratedFiles) {
        const auto committed = fileBytes(kData + "/" + name);
        const auto fresh = fileBytes(out.file(name));
        // Checked before the comparison, because two empty results would compare equal and pass.
        ASSERT_FALSE(committed.empty()) << name << " is not committed";
        // Compared inside EXPECT_TRUE so that a mismatch prints the short hint and not the
        // contents of both files.
        EXPECT_TRUE(committed == fresh)
            << name << " differs from its regeneration; run datagen data/src data";
    }
    // The contact sheet is not held against a committed copy here; it only has to contain
    // something.
    EXPECT_FALSE(fileBytes(out.file("contact.png")).empty());
}

// ---- effects -------------------------------------------------------------------------------

struct EffectCase {
    const char* file;
    // An upper limit on the playing time, samples divided by rate: 0.25 s at 22050 Hz allows 5512
    // samples.
    double maxSeconds;
};

TEST(CommittedDataTest, EffectsAreShortCleanSixteenBitMonoPcmPeakingJustBelowMinusOneDbfs) {
    const EffectCase cases[] = {
        {"pyoro26.wav", 0.25},  // a jump repeats quickly
        {"bell10.wav", 0.25},   // well under 0.3 s, so a fast chain sounds as a chain
        {"fall00.wav", 1.5},
        {"crash16_c.wav", 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto bytes = fileBytes(kData + "/" + c.file);
        const WavContents wav = readWav(bytes);
        ASSERT_EQ(wav.result, sound_load::kLoaded);
        EXPECT_EQ(wav.format.formatTag, kWaveFormatPcm);
        EXPECT_EQ(wav.format.channels, 1);
        EXPECT_EQ(wav.format.bitsPerSample, 16);
        EXPECT_TRUE(wav.format.samplesPerSec == 22050 || wav.format.samplesPerSec == 44100);
        EXPECT_EQ(wav.format.blockAlign, 2);
        EXPECT_EQ(wav.format.avgBytesPerSec, wav.format.samplesPerSec * 2);
        // An odd byte at the end would be dropped unnoticed by the pairing loop below.
        ASSERT_EQ(wav.samples.size() % 2, 0u);

        std::vector<int> samples;
        // Joins low and high byte as an int, then narrows to 16 bits to recover the sign: bytes 00
        // 80 give 0x8000, which becomes -32768.
        for (std::size_t i = 0; i + 1 < wav.samples.size(); i += 2)
            samples.push_back(static_cast<std::int16_t>(wav.samples[i] | wav.samples[i + 1] << 8));
        // Also keeps size() - 2 in the fade check from wrapping below zero.
        ASSERT_GT(samples.size(), 100u);
        EXPECT_LE(static_cast<double>(samples.size()) / wav.format.samplesPerSec, c.maxSeconds);

        int peak = 0;
        // The samples are held as int, so the magnitude of -32768 fits; it would not in 16 bits.
        for (const int s : samples) peak = std::max(peak, std::abs(s));
        // Full scale is 32768, so the two limits below accept peaks from 27571 to 29204. A silent
        // file gives minus infinity and fails the lower one.
        const double peakDb = 20 * std::log10(peak / 32768.0);
        EXPECT_LT(peakDb, -1.0);
        EXPECT_GT(peakDb, -1.5);
        // Faded in and out: the ends start and stop at (near) silence, so no click.
        for (const std::size_t i :
             {std::size_t{0}, std::size_t{1}, samples.size() - 2, samples.size() - 1})
            EXPECT_LT(std::abs(samples[i]), 330) << "sample " << i;
    }
}

// ---- music ---------------------------------------------------------------------------------

bool melodicProgramWeSynthesise(int program) {
    // Programs count from zero, as in the MIDI message. In General MIDI terms 8 to 23 are
    // chromatic percussion and organs, 72 to 79 are pipes, and 80 and 81 are the first two synth
    // leads.
    return (program >= 8 && program <= 23) || (program >= 72 && program <= 81);
}

TEST(CommittedDataTest, MusicIsAFormatOneFileThatLoopsCleanlyAfterAMinuteWithDrumsOnChannelTen) {
    const auto bytes = fileBytes(kData + "/bgm00.mid");
    // The MIDI header chunk takes 14 bytes: id, length, then format at offset 8, track count at 10
    // and time division at 12, all big-endian. This check comes before the reads at fixed offsets.
    ASSERT_GE(bytes.size(), 14u);
    EXPECT_EQ(be(bytes, 8, 2), 1u) << "format";
    EXPECT_GE(be(bytes, 10, 2), 5u) << "tracks: tempo, melody, bass, harmony, drums";

    const midi::MidiReadResult read = midi::readMidiFile(bytes);
    ASSERT_EQ(read.error, midi::MidiError::None);
    const midi::Song& song = read.song;
    EXPECT_GE(song.lengthMicroseconds, 60'000'000u);

    std::map<int, int> programAtStart;  // channel → program set at time 0
    std::map<int, int> notesByChannel;
    // A count and not a flag, so a key struck again before its release goes 1, 2, 1, 0 and still
    // balances.
    std::map<std::pair<int, int>, int> sounding;  // (channel, key) → open notes
    // Starts at the largest value so that the first note on replaces it; a song without notes then
    // fails the check for a start at 0.
    std::uint64_t firstOn = ~0ull, lastOff = 0;
    std::set<int> drumKeys;
    for (const auto& [time, m] : song.messages) {
        // The status byte holds the message kind in its high half and the channel in its low half:
        // 0x93 is a note on for channel 3, counted from zero.
        const int kind = m.status & 0xF0, channel = m.status & 0x0F;
        if (kind == 0xC0) {
            EXPECT_EQ(time, 0u)
                << "program changes belong at the top, so every repeat sounds the same";
            programAtStart[channel] = m.data1;
        } else if (kind == 0x90 && m.data2 > 0) {
            ++notesByChannel[channel];
            ++sounding[std::make_pair(channel, static_cast<int>(m.data1))];
            firstOn = std::min(firstOn, time);
            if (channel == 9) drumKeys.insert(m.data1);
        } else if (kind == 0x80 || (kind == 0x90 && m.data2 == 0)) {
            // A key never struck is inserted here with count 0, so a stray release fails the next
            // check instead of being passed over.
            int& open = sounding[std::make_pair(channel, static_cast<int>(m.data1))];
            EXPECT_GT(open, 0) << "note off without note on at " << time;
            --open;
            lastOff = std::max(lastOff, time);
        }
    }
    for (const auto& [note, open] : sounding)
        EXPECT_EQ(open, 0) << "note left sounding over the loop: " << note.second;
    EXPECT_EQ(firstOn, 0u) << "the first beat starts the loop";
    EXPECT_LE(lastOff, song.lengthMicroseconds);
    // The last release must fall within the final half second: a song of 64,000,000 microseconds
    // needs it after 63,500,000.
    EXPECT_GT(lastOff + 500'000, song.lengthMicroseconds) << "no silent gap before the repeat";

    // Counted before the lookup of channel 9 below, because operator[] would add that channel if
    // it were absent and raise the size.
    EXPECT_GE(notesByChannel.size(), 4u) << "melody, bass, harmony and drums";
    EXPECT_GT(notesByChannel[9], 0);
    const std::set<int> drumsWePlay{35, 36, 38, 40, 42, 44, 46, 49, 57};
    for (const int key : drumKeys) EXPECT_TRUE(drumsWePlay.count(key)) << "drum key " << key;
    for (const auto& [channel, count] : notesByChannel) {
        // Index 9 is MIDI channel ten, where the key picks a drum and no melodic program is
        // needed.
        if (channel == 9) continue;
        // Ends the test when the entry is absent, since the lookup below would otherwise insert
        // program 0 and judge that.
        ASSERT_TRUE(programAtStart.count(channel))
            << "channel " << channel + 1 << " has no program";
        EXPECT_TRUE(melodicProgramWeSynthesise(programAtStart[channel]))
            << "channel " << channel + 1 << " program " << programAtStart[channel];
    }
}

// ---- images --------------------------------------------------------------------------------

// The texels of an uncompressed A8R8G8B8 DDS file as the game's DDS reader gives them, after
// checking every header field that says so and that the reader kept the stored texels.
std::vector<std::uint32_t> ddsTexels(const std::vector<std::uint8_t>& bytes, std::uint32_t width,
                                     std::uint32_t height) {
    // Four bytes of magic and a 124-byte header come before the texels, four bytes each: 128 by
    // 128 needs 128 + 65536 = 65664 bytes.
    EXPECT_EQ(bytes.size(), 128u + 4u * width * height);
    // EXPECT does not leave the function and ASSERT cannot be used in one that returns a value, so
    // this return prevents reads past the end. Callers see an empty vector and stop at their own
    // size check.
    if (bytes.size() != 128u + 4u * width * height) return {};
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "DDS ");
    EXPECT_EQ(le(bytes, 4, 4), 124u);
    EXPECT_EQ(le(bytes, 8, 4) & 0x100F, 0x100Fu) << "caps, height, width, pitch, pixel format";
    EXPECT_EQ(le(bytes, 12, 4), height);
    EXPECT_EQ(le(bytes, 16, 4), width);
    EXPECT_EQ(le(bytes, 20, 4), width * 4) << "pitch";
    EXPECT_LE(le(bytes, 28, 4), 1u) << "no stored mip levels";
    EXPECT_EQ(le(bytes, 76, 4), 32u);
    EXPECT_EQ(le(bytes, 80, 4), 0x41u) << "RGB with alpha, no four-character code";
    EXPECT_EQ(le(bytes, 88, 4), 32u);
    EXPECT_EQ(le(bytes, 92, 4), 0x00FF0000u);
    EXPECT_EQ(le(bytes, 96, 4), 0x0000FF00u);
    EXPECT_EQ(le(bytes, 100, 4), 0x000000FFu);
    EXPECT_EQ(le(bytes, 104, 4), 0xFF000000u);
    EXPECT_EQ(le(bytes, 108, 4) & 0x1000, 0x1000u) << "texture";
    std::vector<std::uint32_t> stored;
    // The little-endian read puts blue in the low byte and alpha in the high one, as the masks
    // above declare: bytes 10 20 30 FF become 0xFF302010.
    for (std::size_t i = 128; i < bytes.size(); i += 4) stored.push_back(le(bytes, i, 4));
    const std::optional<DdsImage> image = readDds(bytes);
    EXPECT_TRUE(image.has_value()) << "the game's reader refuses the file";
    if (!image) return {};
    EXPECT_EQ(image->width, width);
    EXPECT_EQ(image->height, height);
    EXPECT_TRUE(image->pixels == stored) << "the reader's texels differ from the stored ones";
    return image->pixels;
}

// Any alpha above zero counts, so a test that needs crisp edges must check for 0 or 0xFF itself.
bool opaque(std::uint32_t argb) { return (argb >> 24) != 0; }

TEST(CommittedDataTest,
     CharacterSheetHoldsFourAnimatedColumnsWithCrispAlphaAndTheContactsWhereTheRulesNeedThem) {
    const auto texels = ddsTexels(fileBytes(kData + "/Chara.dds"), 128, 128);
    ASSERT_EQ(texels.size(), 128u * 128u);
    // Texels are stored row by row from the top. The sheet is a grid of four by four cells of 32
    // texels, with the kind as column and the animation frame as row.
    const auto at = [&](int x, int y) { return texels[static_cast<std::size_t>(y * 128 + x)]; };
    for (const std::uint32_t t : texels) {
        EXPECT_TRUE((t >> 24) == 0 || (t >> 24) == 0xFF)
            << "pixel art has no half-transparent texel";
        if (!opaque(t)) {
            EXPECT_EQ(t, 0u) << "transparent texels are black, so nothing bleeds at their edge";
        }
    }
    const char* kinds[] = {"player", "platform", "hazard", "bell"};
    for (int kind = 0; kind < 4; ++kind) {
        // Equal cells collapse into one entry, so the set reaches four only if no two rows are
        // identical.
        std::set<std::vector<std::uint32_t>> frames;
        for (int row = 0; row < 4; ++row) {
            SCOPED_TRACE(std::string(kinds[kind]) + " row " + std::to_string(row));
            std::vector<std::uint32_t> cell;
            int solid = 0, topRow = 0, bottomRow = 0;
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    // For kind 2 and row 1 the cell starts at x 64, y 32, which is texel 32 * 128
                    // + 64 = 4160.
                    const auto t = at(kind * 32 + x, row * 32 + y);
                    cell.push_back(t);
                    solid += opaque(t);
                    if (y == 0) topRow += opaque(t);
                    if (y == 31) bottomRow += opaque(t);
                }
            frames.insert(cell);
            // Together the two limits accept 129 to 767 solid texels out of 1024.
            EXPECT_GT(solid, 32 * 32 / 8) << "a shape one can see";
            EXPECT_LT(solid, 32 * 32 * 3 / 4) << "transparent around the shape";
            if (kind == 0) {
                EXPECT_GT(bottomRow, 0)
                    << "the hero's feet reach the bottom of its cell, where it lands";
                EXPECT_EQ(topRow, 0);
            }
            if (kind == 1) {
                EXPECT_EQ(topRow, 32) << "a platform's top row is the surface, across the cell";
            }
        }
        EXPECT_EQ(frames.size(), 4u) << kinds[kind] << ": every animation row differs";
    }
}

TEST(CommittedDataTest, GaugeImageIsOneEightByEightCell) {
    const auto texels = ddsTexels(fileBytes(kData + "/gauge.dds"), 8, 8);
    ASSERT_EQ(texels.size(), 64u);
    // More than half of the 64 texels must show.
    EXPECT_GT(std::count_if(texels.begin(), texels.end(), opaque), 32);
}

TEST(CommittedDataTest, IconsAreThirtyTwoPixel256ColourImagesOnTheCommonPaletteWithAMask) {
    const auto palette = datagen::Palette::load(kData + "/src/palette.txt");
    for (const char* name : {"icons/game.ico", "icons/ranksend.ico"}) {
        SCOPED_TRACE(name);
        const auto bytes = fileBytes(kData + "/" + name);
        // Directory 6, entry 16, bitmap header 40, 256 colours of 4 bytes, one byte per pixel, and
        // a mask of 4 bytes per row: 2238 in all. Rows of 32 pixels fill whole 4-byte units in
        // both planes, so there is no row padding.
        ASSERT_EQ(bytes.size(), 6u + 16u + 40u + 1024u + 32u * 32u + 32u * 4u);
        EXPECT_EQ(le(bytes, 0, 2), 0u);
        EXPECT_EQ(le(bytes, 2, 2), 1u) << "icon";
        EXPECT_EQ(le(bytes, 4, 2), 1u) << "one image";
        EXPECT_EQ(bytes[6], 32);
        EXPECT_EQ(bytes[7], 32);
        EXPECT_EQ(le(bytes, 12, 2), 8u) << "bits per pixel";
        // The image size leaves out the 22 bytes of directory and entry: 2238 - 22 = 2216.
        EXPECT_EQ(le(bytes, 14, 4), bytes.size() - 22u);
        EXPECT_EQ(le(bytes, 18, 4), 22u);
        const std::size_t bmp = 22;
        EXPECT_EQ(le(bytes, bmp, 4), 40u);
        EXPECT_EQ(le(bytes, bmp + 4, 4), 32u);
        EXPECT_EQ(le(bytes, bmp + 8, 4), 64u) << "colour rows and mask rows";
        EXPECT_EQ(le(bytes, bmp + 14, 2), 8u);
        EXPECT_EQ(le(bytes, bmp + 16, 4), 0u) << "uncompressed";
        const std::size_t table = bmp + 40, colours = table + 1024, mask = colours + 1024;
        int shown = 0, hidden = 0;
        for (int i = 0; i < 32 * 32; ++i) {
            const std::uint8_t index = bytes[colours + static_cast<std::size_t>(i)];
            // The leftmost pixel of each mask byte is its highest bit: pixel 10 is bit 5 of byte
            // 1. Colours and mask store their rows in the same order, so one running index serves
            // both.
            const bool masked = (bytes[mask + static_cast<std::size_t>(i / 8)] >> (7 - i % 8)) & 1;
            // Must stop the test, because the index is used on the palette in the next line.
            ASSERT_LT(index, palette.entries().size()) << "colour outside the common palette";
            const std::uint32_t argb = palette.entries()[index].argb;
            EXPECT_EQ(masked, !opaque(argb)) << "pixel " << i;
            if (masked) {
                // Where the mask bit is set the screen is kept and the colour is combined by
                // exclusive or, so anything but black would tint the background.
                EXPECT_EQ(le(bytes, table + 4u * index, 4), 0u) << "a masked pixel must draw black";
                ++hidden;
            } else {
                // The alpha byte is removed because the table's fourth byte is zero: 0xFF123456 is
                // stored as 56 34 12 00.
                EXPECT_EQ(le(bytes, table + 4u * index, 4), argb & 0xFFFFFFu)
                    << "table entry in blue-green-red order";
                ++shown;
            }
        }
        EXPECT_GT(shown, 300);
        EXPECT_GT(hidden, 50);
    }
}

}  // namespace
