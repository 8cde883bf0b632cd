// The music library's six calls over a fake file store and a fake output that the test
// pulls by hand, as the platform's sound clock would; and the player driving the real
// library through whole games.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "midi/midi_file.h"
#include "midi/midi_library.h"
#include "midi/song_renderer.h"
#include "music_player.h"
#include "smf_bytes.h"

namespace {

using Samples = std::vector<std::int16_t>;
using midi::MidiLibrary;
using midi::MusicResult;
using namespace smf;

// An in-memory file store that records the names asked for, so a test can tell a failed read from
// one that was never tried.
class FakeFiles final : public midi::MusicFileReader {
public:
    std::optional<std::vector<std::uint8_t>> readFile(const std::string& name,
                                                      std::size_t maxBytes) override {
        // Recorded before the lookup, so requests for missing files count too.
        requested.push_back(name);
        auto found = files.find(name);
        // A missing file and one above the caller's limit give the same empty result.
        if (found == files.end() || found->second.size() > maxBytes) {
            return std::nullopt;
        }
        return found->second;
    }

    std::map<std::string, Bytes> files;
    std::vector<std::string> requested;
};

// Stands in for a sound device: it logs the calls that change its state and collects the samples
// it pulls. Nothing is rendered until a test calls pull(), so the tests need no threads or real
// time.
class FakeOutput final : public midi::MusicOutput {
public:
    std::optional<std::uint32_t> preferredSampleRate() const override { return preferredRate; }
    bool open(std::int32_t device, std::uint32_t sampleRate, std::uint32_t channels) override {
        // Logged before the outcome is known, so a refused open still leaves its entry; start()
        // does the same.
        log.push_back("open(" + std::to_string(device) + ", " + std::to_string(sampleRate) + ", " +
                      std::to_string(channels) + ")");
        return openSucceeds;
    }
    bool start(midi::PcmSource& from) override {
        log.push_back("start");
        // A failed start keeps no source, so later pulls stay silent.
        source = startSucceeds ? &from : nullptr;
        return startSucceeds;
    }
    void stop() override {
        log.push_back("stop");
        // Forgetting the source here keeps a later pull from reaching a renderer that the library
        // may have destroyed.
        source = nullptr;
    }
    void close() override { log.push_back("close"); }

    // What the sound clock does: pull one block of stereo frames while started.
    void pull(std::uint32_t frames) {
        // While stopped, nothing is added to heard, not even zeros; an empty heard therefore means
        // that nothing was played.
        if (source != nullptr) {
            // Two samples per frame, left and right interleaved; widening before the
            // multiplication avoids 32-bit overflow.
            std::vector<std::int16_t> block(2 * std::size_t{frames});
            source->render(block.data(), frames);
            heard.insert(heard.end(), block.begin(), block.end());
        }
    }

    std::vector<std::string> log;
    Samples heard;
    // Not owned; set only between a successful start() and the next stop().
    midi::PcmSource* source = nullptr;
    bool openSucceeds = true;
    bool startSucceeds = true;
    // Left empty, the library falls back to its own rate, the 44100 in kOpened.
    std::optional<std::uint32_t> preferredRate;
};

using Log = std::vector<std::string>;
const char* const kBgm = "data\\bgm00.mid";
const std::string kOpened = "open(-1, 44100, 2)";
// Frames in `ms` milliseconds at the library's rate.
constexpr std::uint32_t ms(std::uint32_t milliseconds) {
    // Multiplying first keeps the fraction: ms(300) is 13230 frames, while dividing first would
    // give 44 frames per millisecond and 13200.
    return milliseconds * midi::kMusicSampleRate / 1000;
}

// Two plucked notes, at 0 and 250 ms, in a song of 500 ms; each dies away within 2.5 s.
Bytes twoNoteFile() {
    // With no tempo event a quarter note of 96 ticks lasts 500 ms, so 48 ticks are 250 ms. There
    // are no note offs; the notes fade by themselves.
    return join({header(0, 1, 96), track(join({event(0, {0x90, 60, 100}),
                                               event(48, {0x90, 64, 100}), endOfTrack(48)}))});
}

// What the song sounds like from its start, rendered directly.
Samples expectedSound(std::uint32_t frames, bool repeat,
                      std::uint32_t sampleRate = midi::kMusicSampleRate) {
    // Goes around the library and the output, with a new renderer on each call, so the result
    // always begins at the start of the song.
    const midi::MidiReadResult read = midi::readMidiFile(twoNoteFile());
    midi::SongRenderer renderer(read.song, sampleRate, repeat);
    Samples samples(2 * std::size_t{frames});
    renderer.render(samples.data(), frames);
    return samples;
}

// Demands exact zeros, not merely quiet samples; an empty range counts as silent.
bool silent(Samples::const_iterator first, Samples::const_iterator last) {
    return std::all_of(first, last, [](std::int16_t sample) { return sample == 0; });
}

// Takes frames, not samples, and leaves out toFrame itself. The bounds aren't checked, so samples
// must hold at least toFrame frames.
Samples slice(const Samples& samples, std::uint32_t fromFrame, std::uint32_t toFrame) {
    return Samples(samples.begin() + 2 * std::ptrdiff_t{fromFrame},
                   samples.begin() + 2 * std::ptrdiff_t{toFrame});
}

class MidiLibraryTest : public testing::Test {
protected:
    // Puts a good file in the store before each test; tests that need a missing or bad one change
    // the store themselves.
    MidiLibraryTest() { files.files[kBgm] = twoNoteFile(); }

    // Needs an open library. It uses EXPECT because ASSERT can't be used in a function that
    // returns a value.
    MusicHandle loadBgm() {
        MusicHandle handle = 0;
        EXPECT_EQ(library.loadFile(&handle, kBgm), 0);
        EXPECT_NE(handle, 0u);
        return handle;
    }

    FakeFiles files;
    FakeOutput output;
    // Declared last so that it is destroyed first: its destructor may still stop and close the
    // output, which must be alive then.
    MidiLibrary library{files, output};
};

TEST_F(MidiLibraryTest, LoadedMusicPlaysAndRepeatsThroughTheOutput) {
    ASSERT_EQ(library.open(10, -1), 0);
    const MusicHandle handle = loadBgm();
    EXPECT_EQ(files.requested, (std::vector<std::string>{kBgm}));  // the name as the game gave it
    ASSERT_EQ(library.play(handle, 1), 0);
    output.pull(ms(300));
    // The two pulls are compared with a single 600 ms render, so a block boundary must not alter
    // the sound, nor the loop point in the middle of a block.
    output.pull(ms(300));  // past the 500 ms loop point
    const Samples expected = expectedSound(ms(600), true);
    EXPECT_EQ(output.heard, expected);
    // Guards against a comparison of silence with silence.
    EXPECT_FALSE(silent(expected.begin(), expected.begin() + 16));
    // From the loop point on it differs from the song played once: the notes start again.
    EXPECT_NE(slice(output.heard, ms(500), ms(600)),
              slice(expectedSound(ms(600), false), ms(500), ms(600)));

    EXPECT_EQ(library.stop(), 0);
    EXPECT_EQ(library.free(handle), 0);
    EXPECT_EQ(library.close(), 0);
    // A single stop: after an explicit stop(), neither free() nor close() stops the output again.
    EXPECT_EQ(output.log, (Log{kOpened, "start", "stop", "close"}));
    EXPECT_FALSE(library.isOpen());
    EXPECT_EQ(library.loadedCount(), 0u);
}

TEST_F(MidiLibraryTest, MusicIsRenderedAtTheRateTheOutputPrefers) {
    output.preferredRate = 48000;
    ASSERT_EQ(library.open(10, -1), 0);
    ASSERT_EQ(library.play(loadBgm(), 0), 0);
    output.pull(24000);  // half a second at 48 kHz
    EXPECT_EQ(output.log, (Log{"open(-1, 48000, 2)", "start"}));
    // The same notes at the same moments: not the 44.1 kHz samples played faster.
    EXPECT_EQ(output.heard, expectedSound(24000, false, 48000));
    // At 48 kHz the second note starts at frame 12000, at 44.1 kHz at frame 11025, so the two
    // renders can't match.
    EXPECT_NE(output.heard, expectedSound(24000, false));
}

TEST_F(MidiLibraryTest, PlayWithoutRepeatEndsInSilence) {
    library.open(10, -1);
    library.play(loadBgm(), 0);
    output.pull(ms(4000));
    EXPECT_EQ(output.heard, expectedSound(ms(4000), false));
    // Nothing starts at the 500 ms end, and both notes have died away by 3.5 s.
    EXPECT_NE(slice(output.heard, ms(500), ms(600)),
              slice(expectedSound(ms(600), true), ms(500), ms(600)));
    // The second note starts at 250 ms and lasts at most 2.5 s, so 3.5 s leaves a margin. The
    // factor 2 turns frames into samples.
    EXPECT_TRUE(silent(output.heard.begin() + 2 * ms(3500), output.heard.end()));
}

TEST_F(MidiLibraryTest, PlayingAgainStartsFromTheBeginning) {
    library.open(10, -1);
    const MusicHandle handle = loadBgm();
    library.play(handle, 1);
    output.pull(ms(100));
    library.play(handle, 1);
    output.pull(ms(100));
    // The second play() must begin at the first note, not 100 ms into the song.
    EXPECT_EQ(slice(output.heard, ms(100), ms(200)), expectedSound(ms(100), true));
    EXPECT_EQ(slice(output.heard, 0, ms(100)), expectedSound(ms(100), true));
    // Replaying stops the output before starting it again, and doesn't reopen it.
    EXPECT_EQ(output.log, (Log{kOpened, "start", "stop", "start"}));
}

TEST_F(MidiLibraryTest, FailedLoadsReportNonZeroAndLeaveNoHandle) {
    // A delta time followed by a data byte with no status before it: the file can be read but not
    // parsed.
    files.files["data\\bad.mid"] = join({header(0, 1, 96), track({0x00, 0x3C})});
    files.files["data\\empty.mid"] = {};
    library.open(10, -1);
    const char* const names[] = {"data\\missing.mid", "data\\bad.mid", "data\\empty.mid"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // A value other than 0, to show that a failed load clears the caller's handle.
        MusicHandle handle = 1234;
        EXPECT_NE(library.loadFile(&handle, name), 0);
        EXPECT_EQ(handle, 0u);
    }
    EXPECT_EQ(library.loadedCount(), 0u);
    MusicHandle handle = 0;
    EXPECT_EQ(library.loadFile(&handle, "data\\missing.mid"),
              static_cast<std::int32_t>(MusicResult::FileUnreadable));
    EXPECT_EQ(library.loadFile(&handle, "data\\bad.mid"),
              static_cast<std::int32_t>(MusicResult::FileMalformed));
}

TEST_F(MidiLibraryTest, PlayAfterAFailedLoadStartsNothing) {
    library.open(10, -1);
    MusicHandle handle = 0;
    library.loadFile(&handle, "data\\missing.mid");
    EXPECT_NE(library.play(handle, 1), 0);
    // A handle that was never given out is refused just like the 0 of a failed load.
    EXPECT_NE(library.play(999, 1), 0);
    EXPECT_FALSE(library.isPlaying());
    // Both calls are turned down before the output is touched.
    EXPECT_EQ(output.log, (Log{kOpened}));
}

TEST_F(MidiLibraryTest, EveryCallIsHarmlessBeforeOpenAndAfterClose) {
    MusicHandle handle = 55;
    EXPECT_NE(library.loadFile(&handle, kBgm), 0);  // not open: nothing read
    EXPECT_EQ(handle, 0u);
    // The open state is checked before the file store is asked.
    EXPECT_TRUE(files.requested.empty());
    EXPECT_NE(library.play(0, 1), 0);
    library.stop();
    library.free(0);
    library.free(7);
    library.close();
    library.close();
    EXPECT_TRUE(output.log.empty());

    library.open(10, -1);
    const MusicHandle loaded = loadBgm();
    library.close();
    // Drops the entries of the open and close above, so the last check sees only what the stale
    // handle causes.
    output.log.clear();
    EXPECT_NE(library.play(loaded, 1), 0);  // closing released it
    library.stop();
    library.free(loaded);
    EXPECT_TRUE(output.log.empty());
}

TEST_F(MidiLibraryTest, SecondOpenKeepsWhatIsLoadedAndPlaying) {
    EXPECT_EQ(library.open(10, -1), 0);
    const MusicHandle handle = loadBgm();
    library.play(handle, 1);
    // Opening again succeeds without reaching the output, hence the single open in the log.
    EXPECT_EQ(library.open(10, -1), 0);
    EXPECT_TRUE(library.isPlaying());
    EXPECT_EQ(library.loadedCount(), 1u);
    EXPECT_EQ(output.log, (Log{kOpened, "start"}));
}

TEST_F(MidiLibraryTest, FreeingTheMusicThatPlaysStopsTheOutputFirst) {
    library.open(10, -1);
    const MusicHandle handle = loadBgm();
    library.play(handle, 1);
    EXPECT_EQ(library.free(handle), 0);
    EXPECT_FALSE(library.isPlaying());
    // The output must hold no pointer to the renderer once its song is released.
    EXPECT_EQ(output.source, nullptr);
    EXPECT_EQ(output.log, (Log{kOpened, "start", "stop"}));
    EXPECT_NE(library.free(handle), 0);  // twice: ignored
}

TEST_F(MidiLibraryTest, OpenLimitsHowManySongsStayLoaded) {
    // The first argument is the number of songs that may be loaded at once. The same file loaded
    // twice takes two places and gets two handles.
    library.open(2, -1);
    const MusicHandle first = loadBgm();
    const MusicHandle second = loadBgm();
    EXPECT_NE(first, second);
    MusicHandle third = 0;
    EXPECT_EQ(library.loadFile(&third, kBgm), static_cast<std::int32_t>(MusicResult::NoRoom));
    library.free(first);
    EXPECT_EQ(library.loadFile(&third, kBgm), 0);
    // Only a clash with the song still loaded is ruled out; the test leaves open whether the freed
    // handle's number comes back.
    EXPECT_NE(third, second);
}

TEST_F(MidiLibraryTest, OutputFailuresAreReported) {
    // Room for no songs is refused as an error.
    EXPECT_NE(library.open(0, -1), 0);
    output.openSucceeds = false;
    EXPECT_EQ(library.open(10, -1), static_cast<std::int32_t>(MusicResult::OutputFailed));
    // A failed open leaves the library closed, which lets the next open() try again.
    EXPECT_FALSE(library.isOpen());

    output.openSucceeds = true;
    library.open(10, -1);
    output.startSucceeds = false;
    EXPECT_EQ(library.play(loadBgm(), 1), static_cast<std::int32_t>(MusicResult::OutputFailed));
    EXPECT_FALSE(library.isPlaying());
}

TEST_F(MidiLibraryTest, LibraryClosesItselfWhenDestroyed) {
    {
        // A library of its own in an inner scope, so its destructor runs before the log is read.
        // The fixture's library is never opened here and logs nothing.
        MidiLibrary scoped(files, output);
        scoped.open(10, -1);
        MusicHandle handle = 0;
        scoped.loadFile(&handle, kBgm);
        scoped.play(handle, 1);
    }
    EXPECT_EQ(output.log, (Log{kOpened, "start", "stop", "close"}));
}

TEST_F(MidiLibraryTest, PlayerRunsTwoGamesOnTheRealLibrary) {
    MusicPlayer player(library);
    for (int game = 0; game < 2; ++game) {
        SCOPED_TRACE(game);
        // Only the sound is cleared between games; the log runs on, so that the final check covers
        // both.
        output.heard.clear();
        EXPECT_EQ(player.load(kBgm), 0);
        player.play();
        output.pull(ms(300));
        EXPECT_EQ(output.heard, expectedSound(ms(300), true));  // each game from the beginning
        player.stop();
        // The player's stop() also releases the song and closes the library, so the next load()
        // has to open it afresh.
        EXPECT_FALSE(library.isOpen());
        EXPECT_EQ(library.loadedCount(), 0u);
    }
    EXPECT_EQ(output.log,
              (Log{kOpened, "start", "stop", "close", kOpened, "start", "stop", "close"}));
}

TEST_F(MidiLibraryTest, PlayerWithoutItsMusicFileGoesOnSilently) {
    // Removes the file the fixture put in.
    files.files.clear();
    MusicPlayer player(library);
    EXPECT_EQ(player.load(kBgm), 1);
    player.play();
    output.pull(ms(1000));
    player.stop();
    EXPECT_TRUE(output.heard.empty());
    EXPECT_FALSE(library.isOpen());
    // The library was opened for the attempt and closed again, and the output was never started.
    EXPECT_EQ(output.log, (Log{kOpened, "close"}));
}

}  // namespace
