// The sequencer's schedule: which messages fall due in each block of frames, the loop back
// to the start with its channel reset, and songs too short to loop.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "midi/sequencer.h"

namespace {

using midi::ChannelMessage;
using midi::Sequencer;
using midi::Song;

// Records messages at their absolute frame: the frames rendered before the block plus the
// offset inside it.
class RecordingSink final : public midi::MessageSink {
public:
    struct Entry {
        std::uint64_t frame;
        ChannelMessage message;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    void onMessage(std::uint32_t frameOffset, const ChannelMessage& message) override {
        EXPECT_LT(frameOffset, blockFrames);
        entries.push_back({blockStart + frameOffset, message});
    }

    void render(Sequencer& sequencer, std::uint32_t frames) {
        blockFrames = frames;
        sequencer.render(frames, *this);
        blockStart += frames;
    }

    std::vector<Entry> entries;
    std::uint64_t blockStart = 0;
    std::uint32_t blockFrames = 0;
};

using Entries = std::vector<RecordingSink::Entry>;

constexpr ChannelMessage kNoteOn{0x90, 60, 100};
constexpr ChannelMessage kNoteOff{0x80, 60, 64};
constexpr ChannelMessage kProgram{0xC0, 5, 0};

// At 1000 frames per second a frame is a millisecond.
constexpr std::uint32_t kMillisecondRate = 1000;

Song threeNoteSong() {
    return Song{{{0, kProgram}, {0, kNoteOn}, {100000, kNoteOff}, {250000, kNoteOn}}, 400000};
}

// The reset sent at a loop point: every channel's controllers, then its notes.
Entries loopResetAt(std::uint64_t frame) {
    Entries reset;
    for (std::uint8_t channel = 0; channel < 16; ++channel) {
        const auto status = static_cast<std::uint8_t>(0xB0 | channel);
        reset.push_back({frame, {status, 121, 0}});
        reset.push_back({frame, {status, 123, 0}});
    }
    return reset;
}

Entries concat(std::initializer_list<Entries> parts) {
    Entries all;
    for (const Entries& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

TEST(SequencerTest, OnceThroughHandsOverMessagesInTheBlockTheyFallDue) {
    const Song song = threeNoteSong();
    Sequencer sequencer(song, kMillisecondRate, false);
    RecordingSink sink;

    sink.render(sequencer, 100);  // frames 0-99
    EXPECT_EQ(sink.entries, (Entries{{0, kProgram}, {0, kNoteOn}}));
    sink.render(sequencer, 151);  // frames 100-250
    EXPECT_EQ(sink.entries,
              (Entries{{0, kProgram}, {0, kNoteOn}, {100, kNoteOff}, {250, kNoteOn}}));
    EXPECT_FALSE(sequencer.finished());  // the rest up to 400 ms still plays
    sink.render(sequencer, 148);         // frames 251-398
    EXPECT_FALSE(sequencer.finished());
    sink.render(sequencer, 1);  // frame 399, the song's last
    EXPECT_TRUE(sequencer.finished());
    sink.render(sequencer, 1000);
    EXPECT_EQ(sink.entries.size(), 4u);
}

TEST(SequencerTest, RepeatingSongRestartsAtItsEndAfterResettingEveryChannel) {
    const Song song = threeNoteSong();
    Sequencer sequencer(song, kMillisecondRate, true);
    RecordingSink sink;
    sink.render(sequencer, 900);

    const Entries pass0 = {{0, kProgram}, {0, kNoteOn}, {100, kNoteOff}, {250, kNoteOn}};
    const Entries pass1 = {{400, kProgram}, {400, kNoteOn}, {500, kNoteOff}, {650, kNoteOn}};
    const Entries pass2 = {{800, kProgram}, {800, kNoteOn}};
    EXPECT_EQ(sink.entries, concat({pass0, loopResetAt(400), pass1, loopResetAt(800), pass2}));
    EXPECT_FALSE(sequencer.finished());
    EXPECT_EQ(sequencer.position(), 100u);
}

TEST(SequencerTest, ScheduleDoesNotDependOnBlockSizes) {
    const Song song = threeNoteSong();
    Sequencer whole(song, kMillisecondRate, true);
    RecordingSink wholeSink;
    wholeSink.render(whole, 2000);

    // Irregular blocks, some ending exactly at the loop point, some of one frame.
    Sequencer pieces(song, kMillisecondRate, true);
    RecordingSink piecesSink;
    const std::uint32_t sizes[] = {1, 99, 300, 400, 7, 393, 1, 1, 798};
    for (std::uint32_t size : sizes) {
        piecesSink.render(pieces, size);
    }
    ASSERT_EQ(piecesSink.blockStart, 2000u);
    EXPECT_EQ(piecesSink.entries, wholeSink.entries);
}

TEST(SequencerTest, MessagesAtTheLoopPointCloseTheirPassBeforeTheReset) {
    const Song song{{{0, kNoteOn}, {200000, kNoteOff}}, 200000};
    Sequencer sequencer(song, kMillisecondRate, true);
    RecordingSink sink;
    sink.render(sequencer, 200);
    EXPECT_EQ(sink.entries, (Entries{{0, kNoteOn}, {199, kNoteOff}}));
    sink.render(sequencer, 1);
    EXPECT_EQ(sink.entries,
              concat({{{0, kNoteOn}, {199, kNoteOff}}, loopResetAt(200), {{200, kNoteOn}}}));
}

TEST(SequencerTest, SongsTooShortToLoopPlayOnceAndStop) {
    struct Case {
        const char* name;
        Song song;
    };
    const Case cases[] = {
        {"no messages, no length", Song{}},
        {"all at time 0", Song{{{0, kProgram}, {0, kNoteOn}}, 0}},
        {"shorter than the loop minimum",
         Song{{{0, kNoteOn}, {50000, kNoteOff}}, Sequencer::kMinimumLoopMicroseconds - 1}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Sequencer sequencer(test.song, kMillisecondRate, true);
        EXPECT_FALSE(sequencer.repeats());
        RecordingSink sink;
        sink.render(sequencer, 1000);
        EXPECT_TRUE(sequencer.finished());
        EXPECT_EQ(sink.entries.size(), test.song.messages.size());
        sink.render(sequencer, 1000);
        EXPECT_EQ(sink.entries.size(), test.song.messages.size());
    }
}

TEST(SequencerTest, SilentSongStillLoopsItsRest) {
    // Only a closing rest: nothing to play, but the loop point comes round all the same.
    const Song rest{{}, 300000};
    Sequencer sequencer(rest, kMillisecondRate, true);
    RecordingSink sink;
    sink.render(sequencer, 700);
    EXPECT_EQ(sink.entries, concat({loopResetAt(300), loopResetAt(600)}));
    EXPECT_FALSE(sequencer.finished());
}

TEST(SequencerTest, TimesConvertToFramesAtTheOutputsRate) {
    // At 44100 frames per second 625000 us is 27562.5 frames: due in frame 27562.
    const Song song{{{625000, kNoteOn}}, 1000000};
    Sequencer sequencer(song, 44100, false);
    RecordingSink sink;
    sink.render(sequencer, 27562);
    EXPECT_TRUE(sink.entries.empty());
    sink.render(sequencer, 1);
    EXPECT_EQ(sink.entries, (Entries{{27562, kNoteOn}}));
}

TEST(SequencerTest, ZeroFrameBlocksHandOverNothing) {
    const Song song = threeNoteSong();
    Sequencer sequencer(song, kMillisecondRate, true);
    RecordingSink sink;
    sink.render(sequencer, 0);
    EXPECT_TRUE(sink.entries.empty());
    EXPECT_EQ(sequencer.position(), 0u);
}

}  // namespace
