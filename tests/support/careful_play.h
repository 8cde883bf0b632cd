// Games that last, for tests that need the player's path of a real game of a minute or more:
// a player who holds human-like button runs but looks ahead before each one and prefers a run
// that it survives. Deterministic for a start and a player seed; different player seeds play
// apart as different people would. Also: a replay made from the buttons of every frame, the
// way the game records one.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "game.h"
#include "game_snapshot.h"
#include "quiet_services.h"
#include "replay_file.h"
#include "replay_play.h"
#include "rules_version.h"

namespace careful_play {

inline constexpr std::uint8_t kChoices[] = {0, 1, 2, 4, 5, 6};  // replay_buttons bits
inline constexpr int kLookAheadFrames = 90;
inline constexpr int kTries = 12;

// Steps a game from `start` to its first play frame, with quiet services.
inline void enterPlay(Game& game, const scorefile::ReplayStart& start) {
    game.drawsPlay = false;
    enterReplayStart(game, start);
    game.step();
}

// Whether the player is still in play after holding `buttons` for a while and then jumping
// in short pulses.
inline bool survives(Game& game, QuietServices& quiet, std::uint8_t buttons) {
    const GameSnapshot saved = saveGame(game);
    bool alive = true;
    for (int i = 0; i < kLookAheadFrames && alive; ++i) {
        const std::uint8_t held = i < 12 ? buttons : (i % 20 < 8 ? 4 : 0);
        quiet.setHeld(heldMaskOf(held));
        game.step();
        alive = game.scene == Scene::Play;
    }
    restoreGame(game, saved);
    return alive;
}

}  // namespace careful_play

// The buttons of about `frames` play frames (fewer when the game ends sooner) of a careful
// player with `playerSeed`, from `start`.
inline std::vector<std::uint8_t> playCarefully(const scorefile::ReplayStart& start,
                                               std::uint32_t playerSeed, std::uint32_t frames) {
    QuietServices quiet;
    Game game(quiet.services);
    careful_play::enterPlay(game, start);
    std::mt19937 random(playerSeed);
    std::vector<std::uint8_t> played;
    while (game.scene == Scene::Play && played.size() < frames) {
        std::uint8_t buttons = 0;
        for (int tries = 0; tries < careful_play::kTries; ++tries) {
            buttons = careful_play::kChoices[random() % 6];
            if (careful_play::survives(game, quiet, buttons)) break;
        }
        const std::uint32_t hold = 4 + random() % 20;
        quiet.setHeld(heldMaskOf(buttons));
        for (std::uint32_t i = 0; i < hold && game.scene == Scene::Play; ++i) {
            game.step();
            played.push_back(buttons);
        }
    }
    return played;
}

// The buttons of every frame of a replay.
inline std::vector<std::uint8_t> buttonsOf(const scorefile::Replay& replay) {
    std::vector<std::uint8_t> out;
    for (const scorefile::ButtonRun& run : replay.runs)
        out.insert(out.end(), run.frames, run.buttons);
    return out;
}

// The replay of the game `buttons` play from `start`, one entry a frame, as the game records
// it: it ends at the game over (buttons after it are left out), and when the buttons end
// first the game goes on with none held until it is over.
inline scorefile::Replay replayOfButtons(const scorefile::ReplayStart& start,
                                         const std::vector<std::uint8_t>& buttons) {
    QuietServices quiet;
    Game game(quiet.services);
    careful_play::enterPlay(game, start);
    scorefile::Replay replay;
    replay.rulesVersion = kRulesVersion;
    replay.start = start;
    for (std::size_t frame = 0;
         game.scene == Scene::Play && replay.frameCount() < scorefile::kMaxReplayFrames; ++frame) {
        const std::uint8_t held = frame < buttons.size() ? buttons[frame] : 0;
        quiet.setHeld(heldMaskOf(held));
        game.step();
        replay.addFrame(held);
    }
    replay.record = recordOf(game);
    replay.level = static_cast<std::uint32_t>(game.level);
    return replay;
}

// A start of play at generator state `state`, with the counters a program starts with.
inline scorefile::ReplayStart startAt(std::uint32_t state) {
    scorefile::ReplayStart start;
    start.generatorState = state;
    return start;
}
