// The music library's six calls over a fake file store and a fake output that the test
// pulls by hand, as the platform's sound clock would; and the player driving the real
// library through whole games.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "midi/midi_library.h"
#include "music_player.h"
#include "smf_bytes.h"

namespace {

using midi::ChannelMessage;
using midi::MidiLibrary;
using midi::MusicResult;
using namespace smf;

class FakeFiles final : public midi::MusicFileReader {
public:
    std::optional<std::vector<std::uint8_t>> readFile(const std::string& name,
                                                      std::size_t maxBytes) override {
        requested.push_back(name);
        auto found = files.find(name);
        if (found == files.end() || found->second.size() > maxBytes) {
            return std::nullopt;
        }
        return found->second;
    }

    std::map<std::string, Bytes> files;
    std::vector<std::string> requested;
};

class FakeOutput final : public midi::MusicOutput, public midi::MessageSink {
public:
    bool open(std::int32_t device) override {
        log.push_back("open(" + std::to_string(device) + ")");
        return openSucceeds;
    }
    std::uint32_t sampleRate() const override { return 1000; }  // a frame is a millisecond
    bool start(midi::FrameSource& from) override {
        log.push_back("start");
        source = startSucceeds ? &from : nullptr;
        return startSucceeds;
    }
    void stop() override {
        log.push_back("stop");
        source = nullptr;
    }
    void close() override { log.push_back("close"); }

    // What the sound clock does: pull one block while started.
    void pull(std::uint32_t frames) {
        if (source != nullptr) {
            source->render(frames, *this);
        }
    }
    void onMessage(std::uint32_t, const ChannelMessage& message) override {
        if (message.status < 0xB0 || message.status > 0xBF) {  // leave out the loop reset
            heard.push_back(message);
        }
    }

    std::vector<std::string> log;
    std::vector<ChannelMessage> heard;
    midi::FrameSource* source = nullptr;
    bool openSucceeds = true;
    bool startSucceeds = true;
};

using Log = std::vector<std::string>;
using Heard = std::vector<ChannelMessage>;
const char* const kBgm = "data\\bgm00.mid";
constexpr ChannelMessage kFirst{0x90, 60, 100};
constexpr ChannelMessage kSecond{0x90, 64, 100};

// Two notes, at 0 and 250 ms, in a song of 500 ms.
Bytes twoNoteFile() {
    return join({header(0, 1, 96),
                 track(join({event(0, {0x90, 60, 100}), event(48, {0x90, 64, 100}),
                             endOfTrack(48)}))});
}

class MidiLibraryTest : public testing::Test {
protected:
    MidiLibraryTest() { files.files[kBgm] = twoNoteFile(); }

    MusicHandle loadBgm() {
        MusicHandle handle = 0;
        EXPECT_EQ(library.loadFile(&handle, kBgm), 0);
        EXPECT_NE(handle, 0u);
        return handle;
    }

    FakeFiles files;
    FakeOutput output;
    MidiLibrary library{files, output};
};

TEST_F(MidiLibraryTest, LoadedMusicPlaysAndRepeatsThroughTheOutput) {
    ASSERT_EQ(library.open(10, -1), 0);
    const MusicHandle handle = loadBgm();
    EXPECT_EQ(files.requested, (std::vector<std::string>{kBgm}));  // the name as the game gave it
    ASSERT_EQ(library.play(handle, 1), 0);
    output.pull(300);
    EXPECT_EQ(output.heard, (Heard{kFirst, kSecond}));
    output.pull(300);  // past the 500 ms loop point
    EXPECT_EQ(output.heard, (Heard{kFirst, kSecond, kFirst}));

    EXPECT_EQ(library.stop(), 0);
    EXPECT_EQ(library.free(handle), 0);
    EXPECT_EQ(library.close(), 0);
    EXPECT_EQ(output.log, (Log{"open(-1)", "start", "stop", "close"}));
    EXPECT_FALSE(library.isOpen());
    EXPECT_EQ(library.loadedCount(), 0u);
}

TEST_F(MidiLibraryTest, PlayWithoutRepeatEndsInSilence) {
    library.open(10, -1);
    library.play(loadBgm(), 0);
    output.pull(1500);
    EXPECT_EQ(output.heard, (Heard{kFirst, kSecond}));
}

TEST_F(MidiLibraryTest, PlayingAgainStartsFromTheBeginning) {
    library.open(10, -1);
    const MusicHandle handle = loadBgm();
    library.play(handle, 1);
    output.pull(100);
    library.play(handle, 1);
    output.pull(100);
    EXPECT_EQ(output.heard, (Heard{kFirst, kFirst}));
    EXPECT_EQ(output.log, (Log{"open(-1)", "start", "stop", "start"}));
}

TEST_F(MidiLibraryTest, FailedLoadsReportNonZeroAndLeaveNoHandle) {
    files.files["data\\bad.mid"] = join({header(0, 1, 96), track({0x00, 0x3C})});
    files.files["data\\empty.mid"] = {};
    library.open(10, -1);
    const char* const names[] = {"data\\missing.mid", "data\\bad.mid", "data\\empty.mid"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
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
    EXPECT_NE(library.play(999, 1), 0);
    EXPECT_FALSE(library.isPlaying());
    EXPECT_EQ(output.log, (Log{"open(-1)"}));
}

TEST_F(MidiLibraryTest, EveryCallIsHarmlessBeforeOpenAndAfterClose) {
    MusicHandle handle = 55;
    EXPECT_NE(library.loadFile(&handle, kBgm), 0);  // not open: nothing read
    EXPECT_EQ(handle, 0u);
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
    EXPECT_EQ(library.open(10, -1), 0);
    EXPECT_TRUE(library.isPlaying());
    EXPECT_EQ(library.loadedCount(), 1u);
    EXPECT_EQ(output.log, (Log{"open(-1)", "start"}));
}

TEST_F(MidiLibraryTest, FreeingTheMusicThatPlaysStopsTheOutputFirst) {
    library.open(10, -1);
    const MusicHandle handle = loadBgm();
    library.play(handle, 1);
    EXPECT_EQ(library.free(handle), 0);
    EXPECT_FALSE(library.isPlaying());
    EXPECT_EQ(output.source, nullptr);
    EXPECT_EQ(output.log, (Log{"open(-1)", "start", "stop"}));
    EXPECT_NE(library.free(handle), 0);  // twice: ignored
}

TEST_F(MidiLibraryTest, OpenLimitsHowManySongsStayLoaded) {
    library.open(2, -1);
    const MusicHandle first = loadBgm();
    const MusicHandle second = loadBgm();
    EXPECT_NE(first, second);
    MusicHandle third = 0;
    EXPECT_EQ(library.loadFile(&third, kBgm), static_cast<std::int32_t>(MusicResult::NoRoom));
    library.free(first);
    EXPECT_EQ(library.loadFile(&third, kBgm), 0);
    EXPECT_NE(third, second);
}

TEST_F(MidiLibraryTest, OutputFailuresAreReported) {
    EXPECT_NE(library.open(0, -1), 0);
    output.openSucceeds = false;
    EXPECT_EQ(library.open(10, -1), static_cast<std::int32_t>(MusicResult::OutputFailed));
    EXPECT_FALSE(library.isOpen());

    output.openSucceeds = true;
    library.open(10, -1);
    output.startSucceeds = false;
    EXPECT_EQ(library.play(loadBgm(), 1), static_cast<std::int32_t>(MusicResult::OutputFailed));
    EXPECT_FALSE(library.isPlaying());
}

TEST_F(MidiLibraryTest, LibraryClosesItselfWhenDestroyed) {
    {
        MidiLibrary scoped(files, output);
        scoped.open(10, -1);
        MusicHandle handle = 0;
        scoped.loadFile(&handle, kBgm);
        scoped.play(handle, 1);
    }
    EXPECT_EQ(output.log, (Log{"open(-1)", "start", "stop", "close"}));
}

TEST_F(MidiLibraryTest, PlayerRunsTwoGamesOnTheRealLibrary) {
    MusicPlayer player(library);
    for (int game = 0; game < 2; ++game) {
        SCOPED_TRACE(game);
        output.heard.clear();
        EXPECT_EQ(player.load(kBgm), 0);
        player.play();
        output.pull(300);
        EXPECT_EQ(output.heard, (Heard{kFirst, kSecond}));  // each game from the beginning
        player.stop();
        EXPECT_FALSE(library.isOpen());
        EXPECT_EQ(library.loadedCount(), 0u);
    }
    EXPECT_EQ(output.log, (Log{"open(-1)", "start", "stop", "close", "open(-1)", "start", "stop",
                               "close"}));
}

TEST_F(MidiLibraryTest, PlayerWithoutItsMusicFileGoesOnSilently) {
    files.files.clear();
    MusicPlayer player(library);
    EXPECT_EQ(player.load(kBgm), 1);
    player.play();
    output.pull(1000);
    player.stop();
    EXPECT_TRUE(output.heard.empty());
    EXPECT_FALSE(library.isOpen());
    EXPECT_EQ(output.log, (Log{"open(-1)", "close"}));
}

}  // namespace
