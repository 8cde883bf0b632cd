// The music player's calls into the library: their order, arguments and the state kept
// around them, checked against a library double that records every call.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "music_player.h"

namespace {

// Stands in for the music library: each call is logged as text and answered with a preset result,
// so a test can compare the player's calls as a list of strings. Tests set the results, drive the
// player through load, play and stop, then take the log, which also clears it for the next stage.
// The library is declared before the player because the player's destructor may still call it.
class RecordingLibrary final : public MusicLibrary {
public:
    std::int32_t open(std::int32_t maxSongs, std::int32_t outputDevice) override {
        log.push_back("open(" + std::to_string(maxSongs) + "," + std::to_string(outputDevice) +
                      ")");
        return openResult;
    }
    std::int32_t loadFile(MusicHandle* music, const char* name) override {
        log.push_back(std::string("loadFile(") + name + ")");
        // The handle is written only on success, so after a failed load the player keeps the one
        // it had, which shows up as free(0) in the tests.
        if (loadResult == 0) {
            *music = nextHandle;
        }
        return loadResult;
    }
    std::int32_t play(MusicHandle music, std::int32_t repeat) override {
        log.push_back("play(" + std::to_string(music) + "," + std::to_string(repeat) + ")");
        return playResult;
    }
    std::int32_t stop() override {
        log.push_back("stop()");
        return 5;  // results of stop, free and close are never acted upon
    }
    std::int32_t free(MusicHandle music) override {
        log.push_back("free(" + std::to_string(music) + ")");
        return 5;
    }
    std::int32_t close() override {
        log.push_back("close()");
        return 5;
    }

    std::vector<std::string> take() {
        std::vector<std::string> taken;
        // Swapping with an empty vector hands over the entries and clears the log in one step, so
        // the next comparison sees only later calls.
        taken.swap(log);
        return taken;
    }

    std::vector<std::string> log;
    // Zero means success for open and loadFile; the tests use other values to make the player's
    // load fail.
    std::int32_t openResult = 0;
    std::int32_t loadResult = 0;
    std::int32_t playResult = 0;
    MusicHandle nextHandle = 0;
};

using Log = std::vector<std::string>;
const char* const kBgm = "data\\bgm00.mid";

TEST(MusicPlayerTest, EachGameOpensLoadsPlaysThenStopsFreesCloses) {
    RecordingLibrary library;
    MusicPlayer player(library);
    EXPECT_EQ(player.state, MusicPlayer::State::Idle);

    library.nextHandle = 0x1111;
    EXPECT_EQ(player.load(kBgm), 0);
    EXPECT_EQ(player.state, MusicPlayer::State::Loaded);
    EXPECT_EQ(player.music, 0x1111u);
    player.play();
    player.stop();
    EXPECT_EQ(player.state, MusicPlayer::State::Idle);
    // Handles are logged in decimal: 0x1111 appears as 4369, and 0x2222 below as 8738.
    EXPECT_EQ(library.take(), (Log{"open(10,-1)", "loadFile(data\\bgm00.mid)", "play(4369,1)",
                                   "stop()", "free(4369)", "close()"}));

    // The second game repeats the whole sequence with the handle its load wrote.
    library.nextHandle = 0x2222;
    EXPECT_EQ(player.load(kBgm), 0);
    player.play();
    player.stop();
    EXPECT_EQ(library.take(), (Log{"open(10,-1)", "loadFile(data\\bgm00.mid)", "play(8738,1)",
                                   "stop()", "free(8738)", "close()"}));
}

TEST(MusicPlayerTest, PlayHandsBackTheLibrarysResult) {
    RecordingLibrary library;
    MusicPlayer player(library);
    library.playResult = 42;
    // No load comes first: play passes the call on even while Idle and returns the library's value
    // unchanged.
    EXPECT_EQ(player.play(), 42);
}

TEST(MusicPlayerTest, FailedOpenReturnsOneBeforeReadingTheFileAndStopStillReleases) {
    RecordingLibrary library;
    MusicPlayer player(library);
    library.openResult = 3;
    // The library's 3 is not passed on: load reports a failed open as 1, just as it does a failed
    // loadFile.
    EXPECT_EQ(player.load(kBgm), 1);
    // The state is Loaded despite the failure, which is what makes the destructor release the
    // library later.
    EXPECT_EQ(player.state, MusicPlayer::State::Loaded);
    EXPECT_EQ(library.take(), (Log{"open(10,-1)"}));

    player.play();  // the start of play plays all the same
    player.stop();
    EXPECT_EQ(player.state, MusicPlayer::State::Idle);
    // The handle is still 0 because loadFile never ran to supply one.
    EXPECT_EQ(library.take(), (Log{"play(0,1)", "stop()", "free(0)", "close()"}));
}

TEST(MusicPlayerTest, FailedLoadReturnsOneAndStaysLoaded) {
    RecordingLibrary library;
    MusicPlayer player(library);
    library.loadResult = 4;
    EXPECT_EQ(player.load(kBgm), 1);
    EXPECT_EQ(player.state, MusicPlayer::State::Loaded);
    player.stop();
    EXPECT_EQ(library.take(),
              (Log{"open(10,-1)", "loadFile(data\\bgm00.mid)", "stop()", "free(0)", "close()"}));
}

TEST(MusicPlayerTest, StopCallsTheLibraryEvenWhenIdle) {
    RecordingLibrary library;
    MusicPlayer player(library);
    player.stop();
    // There is no check of the state in stop: even with nothing opened, all three calls go out,
    // with the initial handle 0.
    EXPECT_EQ(library.take(), (Log{"stop()", "free(0)", "close()"}));
}

TEST(MusicPlayerTest, DestructionStopsOnlyMusicThatIsStillLoaded) {
    RecordingLibrary library;
    library.nextHandle = 9;
    {
        MusicPlayer player(library);  // ended during play
        player.load(kBgm);
        player.play();
        // Drops the calls made so far, so the check after the closing brace sees only what the
        // destructor did.
        library.take();
    }
    EXPECT_EQ(library.take(), (Log{"stop()", "free(9)", "close()"}));

    {
        MusicPlayer player(library);  // ended on the title screen after a finished game
        player.load(kBgm);
        player.stop();
        library.take();
    }
    // The explicit stop had already returned the state to Idle, so destruction adds no second
    // stop, free or close.
    EXPECT_EQ(library.take(), Log{});

    {
        MusicPlayer player(library);  // never played
    }
    EXPECT_EQ(library.take(), Log{});

    // Applies to the last block only. The open fails before loadFile can deliver handle 9, hence
    // free(0) below.
    library.openResult = 1;
    {
        MusicPlayer player(library);  // a failed load still counts as loaded
        player.load(kBgm);
        library.take();
    }
    EXPECT_EQ(library.take(), (Log{"stop()", "free(0)", "close()"}));
}

TEST(MusicPlayerTest, WindowIsStoredAndTheNotificationChangesNothing) {
    RecordingLibrary library;
    MusicPlayer player(library);
    // Only the address matters: the player must keep this exact pointer.
    int windowStandIn = 0;
    EXPECT_EQ(player.setWindow(&windowStandIn), 0);
    EXPECT_EQ(player.window, &windowStandIn);

    player.onNotify();  // Idle
    EXPECT_EQ(player.state, MusicPlayer::State::Idle);

    library.nextHandle = 77;
    player.load(kBgm);
    player.play();
    // Clears the load and play entries, so the empty log at the end proves that the notification
    // made no library call.
    library.take();
    player.onNotify();  // Loaded
    EXPECT_EQ(player.state, MusicPlayer::State::Loaded);
    EXPECT_EQ(player.music, 77u);
    EXPECT_EQ(player.window, &windowStandIn);
    EXPECT_EQ(library.take(), Log{});
}

}  // namespace
