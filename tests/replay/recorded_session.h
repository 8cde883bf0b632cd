// A program session for replay tests: the real rules over recording services, with the replay
// recorder wired in as the shells wire it and score.dat in a temporary directory. It plays
// whole games with human-like input, from the title press to leaving the game-over screen.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game.h"
#include "human_like_input.h"
#include "recording_services.h"
#include "replay_file.h"
#include "recorded_game.h"
#include "replay_recorder.h"
#include "temp_dir.h"

struct PlayedGame {
    scorefile::Replay replay;  // as the recorder recorded it
    ScoreRecord record;        // the player's numbers at the game over
    std::uint32_t level = 0;
    std::uint32_t frames = 0;  // play frames
    std::string calls;         // service calls from the start of play to the game over
};

class RecordedSession {
public:
    TempDir dir;
    RecordingServices rec;
    RecordedGame recorded;
    Game& game = recorded.game();
    ReplayRecorder& recorder = recorded.recorder();

    // score.rep is written through `files`; score.dat as the game writes it.
    explicit RecordedSession(std::uint32_t seed,
                             scorefile::FileLayer& files = scorefile::systemFileLayer())
        : rec(dir.file("score.dat"), files), recorded(rec.services) {
        game.random.seed(seed);
        game.loadResources();
    }

    // Plays one game from the title to its game over with `input`, and (unless told not to)
    // leaves the game-over screen, which writes score.dat.
    PlayedGame playGame(HumanLikeInput& input, bool leaveGameOver = true) {
        PlayedGame played;
        stepUntil(0, Scene::Title);
        stepUntil(1u << 4, Scene::StartOfPlay);  // press on the title
        rec.log.take();
        stepHolding(0);  // start of play
        while (game.scene == Scene::Play && played.frames < 100000) {
            const ButtonHold hold = input.next();
            for (std::uint32_t i = 0; i < hold.frames && game.scene == Scene::Play; ++i) {
                stepHolding(hold.heldMask);
                ++played.frames;
            }
        }
        played.calls = rec.log.take();
        EXPECT_EQ(game.scene, Scene::GameOver);
        played.record.scoreHigh = game.player.scoreHigh;
        played.record.scoreLow = game.player.scoreLow;
        played.record.maxChain = game.player.maxChain;
        played.level = static_cast<std::uint32_t>(game.level);
        EXPECT_TRUE(recorder.lastGame().has_value());
        if (recorder.lastGame()) played.replay = *recorder.lastGame();
        if (leaveGameOver) {
            stepUntil(0, Scene::GameOver);
            stepUntil(1u << 4, Scene::LoadResources);
            stepHolding(0);
        }
        return played;
    }

private:
    void stepHolding(std::uint32_t mask) {
        rec.input.setHeld(mask);
        recorded.step();
    }
    // Steps holding `mask` at least once and until the scene is `scene`.
    void stepUntil(std::uint32_t mask, Scene scene) {
        int steps = 0;
        do {
            stepHolding(mask);
        } while (game.scene != scene && ++steps < 10);
        ASSERT_EQ(game.scene, scene);
    }
};
