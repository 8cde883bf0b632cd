// Replays of real games for the server's tests: the rules played from the start of play with
// human-like button holds for a while, then no button until the game is over, recorded the way
// the game records its games.
#pragma once

#include <cstdint>
#include <string>

#include "game.h"
#include "human_like_input.h"
#include "quiet_services.h"
#include "replay_file.h"
#include "replay_play.h"
#include "rules_version.h"

struct PlayedReplay {
    scorefile::Replay replay;
    std::string bytes;  // the replay file
};

// `holdFrames` frames of human-like holds (fewer when the game ends sooner) from `seed`.
inline PlayedReplay playReplay(std::uint32_t seed, std::uint32_t holdFrames = 600) {
    QuietServices quiet;
    Game game(quiet.services);
    game.random.seed(seed);
    game.loadResources();
    game.scene = Scene::StartOfPlay;
    PlayedReplay played;
    scorefile::Replay& replay = played.replay;
    replay.rulesVersion = kRulesVersion;
    replay.start = replayStartOf(game);
    game.step();
    HumanLikeInput input(seed);
    auto playFrames = [&](std::uint32_t mask, std::uint32_t frames) {
        quiet.setHeld(mask);
        for (std::uint32_t i = 0; i < frames && game.scene == Scene::Play; ++i) {
            game.step();
            replay.addFrame(runButtonsOf((mask & 1u) != 0, (mask & 2u) != 0, (mask & 16u) != 0));
        }
    };
    while (game.scene == Scene::Play && replay.frameCount() < holdFrames) {
        const ButtonHold hold = input.next();
        playFrames(hold.heldMask, hold.frames);
    }
    while (game.scene == Scene::Play && replay.frameCount() < scorefile::kMaxReplayFrames)
        playFrames(0, 1);
    replay.record.scoreHigh = game.player.scoreHigh;
    replay.record.scoreLow = game.player.scoreLow;
    replay.record.maxChain = game.player.maxChain;
    replay.level = static_cast<std::uint32_t>(game.level);
    played.bytes = scorefile::encodeReplay(replay);
    return played;
}
