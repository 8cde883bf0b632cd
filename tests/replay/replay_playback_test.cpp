// Watching a replay: played back step by step over the shell's services, the game makes the
// same drawing, sound and music calls as the game that was recorded, reaches its record at
// its last frame and then stays on the game-over screen; a replay that does not play back to
// its claim says why; the speed controls turn due steps into steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recorded_session.h"
#include "no_score_store.h"
#include "replay_playback.h"

namespace {

using scorefile::Replay;

// The playback's buttons, with each poll logged as the recording input logs it, so that the
// played-back calls can be compared with the recorded game's line for line.
class LoggedInput final : public InputService {
public:
    LoggedInput(CallLog& log, InputService& inner) : log_(log), inner_(inner) {}
    void poll(std::int32_t joystick) override {
        log_.add("input.poll " + std::to_string(joystick));
        inner_.poll(joystick);
    }
    std::int32_t isPressed(std::int32_t button, std::int32_t keySet) override {
        return inner_.isPressed(button, keySet);
    }

private:
    CallLog& log_;
    InputService& inner_;
};

// A game watched over recording services, as the web page watches one over its devices.
struct Watch {
    RecordingServices rec;
    ReplayPlayback playback;
    LoggedInput input{rec.log, playback.input()};
    NoScoreStore noScores;  // a watched game keeps no record
    Services services{rec.graphics, rec.textures, input, rec.sound, rec.music, rec.pacer, noScores};
    Game game{services};

    explicit Watch(const Replay& replay) : playback(replay) {
        game.loadResources();
        rec.log.take();
        playback.begin(game);
    }

    // Steps until the playback has ended; the number of steps taken.
    std::uint32_t playToEnd() {
        std::uint32_t steps = 0;
        while (!playback.ended() && steps < 200000) {
            playback.step(game);
            ++steps;
        }
        return steps;
    }
};

std::vector<PlayedGame> sessionGames(std::uint32_t seed, std::uint32_t inputSeed, int count) {
    RecordedSession session(seed);
    HumanLikeInput input(inputSeed);
    std::vector<PlayedGame> games;
    for (int i = 0; i < count; ++i) games.push_back(session.playGame(input));
    return games;
}

TEST(ReplayPlayback, PlaysTheRecordedGameBackCallForCallToItsRecord) {
    // Later games of a session start from counters the earlier games left.
    const std::vector<PlayedGame> games = sessionGames(1000, 0, 4);
    bool scored = false;
    for (const PlayedGame& played : games) {
        SCOPED_TRACE("game of " + std::to_string(played.frames) + " frames");
        scored = scored || played.record.scoreLow > 0;
        Watch watch(played.replay);
        EXPECT_EQ(watch.playback.totalFrames(), played.frames);
        EXPECT_FALSE(watch.playback.ended());

        // The start of play, then one step per recorded frame.
        EXPECT_EQ(watch.playToEnd(), played.frames + 1);
        EXPECT_EQ(watch.playback.framesPlayed(), played.frames);
        EXPECT_EQ(watch.playback.disagreement(), "");
        EXPECT_EQ(watch.rec.log.take(), played.calls);
        EXPECT_EQ(watch.game.scene, Scene::GameOver);
        EXPECT_EQ(watch.game.player.scoreLow, played.record.scoreLow);
        EXPECT_EQ(watch.game.player.scoreHigh, played.record.scoreHigh);
        EXPECT_EQ(watch.game.player.maxChain, played.record.maxChain);

        // Afterwards the game-over screen stays: nothing is held that could leave it.
        for (int i = 0; i < 120; ++i) watch.playback.step(watch.game);
        EXPECT_EQ(watch.game.scene, Scene::GameOver);
        EXPECT_EQ(watch.playback.framesPlayed(), played.frames);
    }
    EXPECT_TRUE(scored) << "no game took a bell";
}

TEST(ReplayPlayback, AReplayThatDoesNotPlayBackToItsClaimSaysWhy) {
    const PlayedGame played = sessionGames(77, 4, 1).front();
    ASSERT_GT(played.frames, 10u);

    Replay otherClaim = played.replay;
    otherClaim.record.scoreLow += 10;
    Replay shorter = played.replay;
    if (shorter.runs.back().frames > 1) {
        --shorter.runs.back().frames;
    } else {
        shorter.runs.pop_back();
    }
    Replay longer = played.replay;
    longer.addFrame(scorefile::replay_buttons::kLeft);
    longer.addFrame(0);

    const struct {
        const char* name;
        const Replay& replay;
        std::uint32_t framesPlayed;
        const char* reason;
    } cases[] = {
        {"another claim", otherClaim, played.frames, "the replay claims score "},
        {"a frame short", shorter, played.frames - 1, "still in play after its last frame"},
        {"frames beyond the game over", longer, played.frames, "the game is over after "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Watch watch(c.replay);
        watch.playToEnd();
        EXPECT_TRUE(watch.playback.ended());
        EXPECT_EQ(watch.playback.framesPlayed(), c.framesPlayed);
        EXPECT_NE(watch.playback.disagreement().find(c.reason), std::string::npos)
            << watch.playback.disagreement();
    }
}

TEST(ReplayPlayback, BeginStartsAgainFromTheReplaysStart) {
    const PlayedGame played = sessionGames(31, 2, 1).front();
    Watch watch(played.replay);
    watch.playToEnd();
    watch.rec.log.take();
    watch.playback.begin(watch.game);
    EXPECT_FALSE(watch.playback.ended());
    EXPECT_EQ(watch.playback.framesPlayed(), 0u);
    watch.playToEnd();
    EXPECT_EQ(watch.rec.log.take(), played.calls);
    EXPECT_EQ(watch.playback.disagreement(), "");
}

TEST(ReplayPlayback, SpeedTurnsDueStepsIntoSteps) {
    const struct {
        std::int32_t due, speed, steps;
    } cases[] = {
        {1, 1, 1},
        {3, 1, 3},
        {1, 2, 2},
        {4, 2, 8},
        {1, 4, 4},
        {4, 4, 16},
        // paused; nothing due; a speed the controls do not have plays at normal speed
        {3, 0, 0},
        {0, 4, 0},
        {2, 3, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(playbackSteps(c.due, c.speed), c.steps) << c.due << " at " << c.speed;
}

}  // namespace
