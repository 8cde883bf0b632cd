// The music note list and the MIDI writer: notes land on the right ticks with their
// lengths, velocities and gates; pitches and drums are named as musicians name them; the
// written file reads back through the game's MIDI reader at the right times.
#include <gtest/gtest.h>

#include "midi/midi_file.h"
#include "midi_writer.h"
#include "music_source.h"
#include "temp_dir.h"

namespace {

using datagen::ScoreNote;

// The music is loaded completely before the temporary directory goes out of scope.
datagen::Music parse(const std::string& text) {
    TempDir dir;
    dir.write("m.txt", text);
    return datagen::loadMusic(dir.file("m.txt"));
}

// At 96 ticks to the quarter a four-beat bar is 384 ticks and the two-bar loop 768. The expected
// ticks in the tests below rest on these values.
const char* kHeader =
    "# test tune\n"
    "title Test Tune\n"
    "tempo 120\n"
    "meter 4\n"
    "resolution 96\n"
    "loop 2\n";

TEST(MusicTest, NotesChordsDotsRestsVelocitiesAndGatesLandOnTheirTicks) {
    const auto music =
        parse(std::string(kHeader) +
              "phrase p\n"
              "  C4/4 E4+G4/8. r/16 A4/2@40 |\n"
              "  # a comment inside a phrase\n"
              "  F#3/8 Bb3/8 r/4 C5/2\n"
              "end\n"
              "track Lead channel 3 program 80 volume 90 pan 20 velocity 100 gate 0.5\n"
              "  p\n"
              "end\n");
    EXPECT_EQ(music.title, "Test Tune");
    ASSERT_EQ(music.score.tracks.size(), 1u);
    const auto& track = music.score.tracks[0];
    EXPECT_EQ(track.name, "Lead");
    EXPECT_EQ(track.channel, 3);
    EXPECT_EQ(track.program, 80);
    EXPECT_EQ(track.volume, 90);
    EXPECT_EQ(track.pan, 20);
    // Fields are start tick, sounding length, key and velocity. Gate 0.5 halves the sounding
    // length but not the step to the next note: the dotted eighth lasts 48 + 24 = 72 ticks and
    // sounds for 36. Both chord notes share tick 96, and @40 overrides the track's velocity for A4
    // alone.
    const std::vector<ScoreNote> expected{
        {0, 48, 60, 100},   {96, 36, 64, 100},  {96, 36, 67, 100},  {96 + 72 + 24, 96, 69, 40},
        {384, 24, 54, 100}, {432, 24, 58, 100}, {576, 96, 72, 100},
    };
    EXPECT_EQ(track.notes, expected);
}

TEST(MusicTest, PitchAndDrumNamesGiveTheirKeyNumbers) {
    // C4 is 60 and an octave is 12 keys, so G9 reaches the MIDI limit of 127. An accidental moves
    // the key without changing the octave number: Cb4 is 59, the same key as B3.
    const std::pair<const char*, int> cases[] = {
        {"C4", 60},  {"C#4", 61},   {"Db4", 61},  {"B3", 59},    {"A4", 69},     {"Cb4", 59},
        {"C0", 12},  {"G9", 127},   {"kick", 36}, {"kick2", 35}, {"snare", 38},  {"snare2", 40},
        {"hat", 42}, {"pedal", 44}, {"open", 46}, {"crash", 49}, {"crash2", 57},
    };
    for (const auto& [name, key] : cases) {
        // A bar of rest after the note fills the two-bar loop. Rests produce no note, so exactly
        // one must remain.
        const auto music = parse(std::string(kHeader) + "phrase p\n" + name + "/1 | r/1\nend\n" +
                                 "track T channel 10\np\nend\n");
        ASSERT_EQ(music.score.tracks[0].notes.size(), 1u) << name;
        EXPECT_EQ(music.score.tracks[0].notes[0].key, key) << name;
    }
}

TEST(MusicTest, RepeatedPhrasesFollowOneAnother) {
    const auto music = parse(std::string(kHeader) +
                             "phrase a\nC4/1\nend\n"
                             "track T channel 1 gate 1\na*2\nend\n");
    // With gate 1 the first note ends on the very tick where its repeat starts, 384.
    const std::vector<ScoreNote> expected{{0, 384, 60, 100}, {384, 384, 60, 100}};
    EXPECT_EQ(music.score.tracks[0].notes, expected);
}

TEST(MusicTest, WrittenFileReadsBackWithSetUpAtTheTopNotesInTimeAndTheLoopAtItsEnd) {
    const auto music =
        parse(std::string(kHeader) +
              "phrase tune\nC4/2 E4/2 | G4/1\nend\n"
              "phrase beat\nkick/4 hat/4 snare/4 hat/4 | kick/1\nend\n"
              "track Lead channel 1 program 81 volume 100 pan 30 velocity 90 gate 0.5\ntune\nend\n"
              "track Drums channel 10 velocity 110 gate 0.25\nbeat\nend\n");
    const auto bytes = datagen::encodeMidi(music.score, music.title);
    // The header chunk is 14 bytes long, so this must hold before its fields are read by index.
    // They are big-endian, with the resolution in bytes 12 and 13.
    ASSERT_GE(bytes.size(), 14u);
    EXPECT_EQ(bytes[9], 1) << "format 1";
    EXPECT_EQ(bytes[11], 3) << "tempo track and two note tracks";
    EXPECT_EQ(bytes[12] << 8 | bytes[13], 96);

    const auto read = midi::readMidiFile(bytes);
    ASSERT_EQ(read.error, midi::MidiError::None);
    // 120 beats a minute: a quarter is 500 ms, a bar 2 s; the loop is two bars.
    EXPECT_EQ(read.song.lengthMicroseconds, 4'000'000u);
    using M = midi::TimedMessage;
    // The low half of a status byte is the channel minus one, so channel 10 appears as 9. Drums
    // sets no program, volume or pan and gets 0, 100 and 64. At equal times Lead precedes Drums,
    // and a note off comes before the next note on. Gates shorten the notes: the half note C4
    // lasts 1 s and stops after 500 ms; a quarter drum stops after 125 ms.
    const std::vector<M> expected{
        {0, {0xC0, 81, 0}},
        {0, {0xB0, 7, 100}},
        {0, {0xB0, 10, 30}},
        {0, {0x90, 60, 90}},
        {0, {0xC9, 0, 0}},
        {0, {0xB9, 7, 100}},
        {0, {0xB9, 10, 64}},
        {0, {0x99, 36, 110}},
        {125'000, {0x89, 36, 0}},
        {500'000, {0x80, 60, 0}},
        {500'000, {0x99, 42, 110}},
        {625'000, {0x89, 42, 0}},
        {1'000'000, {0x90, 64, 90}},
        {1'000'000, {0x99, 38, 110}},
        {1'125'000, {0x89, 38, 0}},
        {1'500'000, {0x80, 64, 0}},
        {1'500'000, {0x99, 42, 110}},
        {1'625'000, {0x89, 42, 0}},
        {2'000'000, {0x90, 67, 90}},
        {2'000'000, {0x99, 36, 110}},
        {2'500'000, {0x89, 36, 0}},
        {3'000'000, {0x80, 67, 0}},
    };
    EXPECT_EQ(read.song.messages, expected);
}

}  // namespace
