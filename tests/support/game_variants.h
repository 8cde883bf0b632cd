// Other files of one played game: each changes the replay's bytes but nothing the rules do, or
// changes only a little near the game's end, so each is the same game. For tests that a game
// cannot be passed off as a new one.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "careful_play.h"

struct GameVariant {
    std::string name;
    std::string bytes;  // the variant's replay file
};

namespace game_variants {

namespace rb = scorefile::replay_buttons;

inline scorefile::Replay withButtons(scorefile::Replay replay,
                                     const std::vector<std::uint8_t>& buttons) {
    replay.runs.clear();
    for (const std::uint8_t b : buttons) replay.addFrame(b);
    return replay;
}

// The gauge the player has at the start of every play frame, when the rules read the jump.
inline std::vector<std::int32_t> gaugeBeforeEachFrame(const scorefile::Replay& replay) {
    QuietServices quiet;
    Game game(quiet.services);
    careful_play::enterPlay(game, replay.start);
    std::vector<std::int32_t> gauges;
    for (const std::uint8_t buttons : buttonsOf(replay)) {
        gauges.push_back(game.player.gauge);
        quiet.setHeld(heldMaskOf(buttons));
        game.step();
    }
    return gauges;
}

inline std::string withStart(scorefile::Replay replay, std::uint8_t acting, std::uint8_t tick,
                             std::uint8_t row) {
    replay.start.jumpActing = acting;
    replay.start.animTick = tick;
    replay.start.animFrame = row;
    return scorefile::encodeReplay(replay);
}

// Buttons changed in `count` frames from `fraction` of the game on: the game is played anew
// from those buttons, so it may end sooner or later than the original.
inline std::string changedNear(const scorefile::Replay& replay, double fraction, std::size_t count,
                               std::uint8_t toggled) {
    std::vector<std::uint8_t> buttons = buttonsOf(replay);
    const auto from = static_cast<std::size_t>(fraction * static_cast<double>(buttons.size()));
    for (std::size_t i = from; i < from + count && i < buttons.size(); ++i) buttons[i] ^= toggled;
    return scorefile::encodeReplay(replayOfButtons(replay.start, buttons));
}

}  // namespace game_variants

// The variants of `game`, a replay of a game of a few hundred frames or more.
inline std::vector<GameVariant> sameGameVariants(const scorefile::Replay& game) {
    namespace gv = game_variants;
    namespace rb = scorefile::replay_buttons;
    std::vector<GameVariant> out;
    out.push_back({"jump already acting at the start",
                   gv::withStart(game, 1, game.start.animTick, game.start.animFrame)});
    out.push_back({"animation tick and row at the start", gv::withStart(game, 0, 5, 3)});
    out.push_back(
        {"all three start bytes that drive only sound and drawing", gv::withStart(game, 1, 3, 2)});

    std::vector<std::uint8_t> buttons = buttonsOf(game);
    for (std::uint8_t& b : buttons)
        if (b & rb::kRight) b |= rb::kLeft;
    out.push_back(
        {"left held with every right", scorefile::encodeReplay(gv::withButtons(game, buttons))});

    buttons = buttonsOf(game);
    const std::vector<std::int32_t> gauges = gv::gaugeBeforeEachFrame(game);
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (gauges[i] == 0) buttons[i] |= rb::kJump;
    out.push_back({"jump pressed whenever the gauge is empty",
                   scorefile::encodeReplay(gv::withButtons(game, buttons))});

    scorefile::Replay longer = game;
    for (int i = 0; i < 200; ++i) longer.addFrame(i % 40 < 20 ? rb::kLeft : rb::kJump);
    out.push_back({"buttons after the game over", scorefile::encodeReplay(longer)});

    out.push_back({"a few frames walk the other way near the end",
                   gv::changedNear(game, 0.95, 5, rb::kLeft | rb::kRight)});
    out.push_back(
        {"the last two seconds jump differently", gv::changedNear(game, 0.96, 120, rb::kJump)});
    return out;
}
