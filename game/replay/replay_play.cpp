// Button bits and the start of a recorded game.
#include "replay_play.h"

namespace rb = scorefile::replay_buttons;

// Translates bit by bit because the two layouts are defined separately; bits other than these
// three are dropped.
std::uint32_t heldMaskOf(std::uint8_t runButtons) {
    std::uint32_t mask = 0;
    if (runButtons & rb::kLeft) mask |= 1u << buttons::kLeft;
    if (runButtons & rb::kRight) mask |= 1u << buttons::kRight;
    if (runButtons & rb::kJump) mask |= 1u << buttons::kJump;
    return mask;
}

std::uint8_t runButtonsOf(bool left, bool right, bool jump) {
    return static_cast<std::uint8_t>((left ? rb::kLeft : 0) | (right ? rb::kRight : 0) |
                                     (jump ? rb::kJump : 0));
}

// Must be called before the start-of-play step runs, while the game still holds the values that
// step begins from. The tick and frame counters are cut to their low 8 bits.
scorefile::ReplayStart replayStartOf(const Game& game) {
    scorefile::ReplayStart start;
    start.generatorState = game.random.state();
    start.jumpTick = static_cast<std::uint8_t>(game.player.jumpTick);
    // Just whether the count is nonzero is kept: 7 held frames are recorded as 1, and
    // enterReplayStart puts back 1.
    start.jumpActing = game.player.jumpHeldFrames != 0 ? 1 : 0;
    start.animTick = static_cast<std::uint8_t>(game.player.animTick);
    start.animFrame = static_cast<std::uint8_t>(game.player.animFrame);
    return start;
}

// Sets just the recorded fields and the scene; everything else is left to the start-of-play step,
// which the caller must still run.
void enterReplayStart(Game& game, const scorefile::ReplayStart& start) {
    game.random.seed(start.generatorState);
    game.player.jumpTick = start.jumpTick;
    game.player.jumpHeldFrames = start.jumpActing;
    game.player.animTick = start.animTick;
    game.player.animFrame = start.animFrame;
    game.scene = Scene::StartOfPlay;
}

// Takes the player's own numbers, not game.best, so it tells what this game reached even when that
// is no record.
ScoreRecord recordOf(const Game& game) {
    ScoreRecord record;
    record.scoreHigh = game.player.scoreHigh;
    record.scoreLow = game.player.scoreLow;
    record.maxChain = game.player.maxChain;
    return record;
}

std::string recordText(const ScoreRecord& record, std::uint32_t level) {
    return "score " + std::to_string(record.scoreHigh) + " " + std::to_string(record.scoreLow) +
           ", chain " + std::to_string(record.maxChain) + ", level " + std::to_string(level);
}

std::string overBeforeLastFrame(std::uint32_t played, std::uint64_t total) {
    return "the game is over after " + std::to_string(played) + " of its " + std::to_string(total) +
           " frames";
}

std::string inPlayAfterLastFrame(std::uint64_t total) {
    return "the game is still in play after its last frame (" + std::to_string(total) + ")";
}
