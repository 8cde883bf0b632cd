// The state line and the object lines of a game.
#include "state_line.h"

#include <cstdio>

// Turns a game's state into decimal text with a fixed field order, so equal values give equal text
// and two runs can be compared line by line. Flags are written as 1 or 0 and enums as their
// numbers. The state line gives only the sizes of the two lists; formatObjectLines writes their
// contents in index order. Both functions only read the game.
std::string formatStateLine(std::uint64_t step, const Game& game) {
    const Player& p = game.player;
    char line[512];
    std::snprintf(line, sizeof line,
                  "step %llu scene %d level %d counter %d player %d %d %d %d %d %d %d %d "
                  "score %u %u chain %u %u objects %zu %zu best %u %u %u",
                  static_cast<unsigned long long>(step), static_cast<int>(game.scene), game.level,
                  game.frameCounter, p.x, p.y, p.dirX, p.speedY, p.fallTick, p.airborne ? 1 : 0,
                  p.standing ? 1 : 0, p.gauge, p.scoreHigh, p.scoreLow, p.chain, p.maxChain,
                  game.blocks.size(), game.bells.size(), game.best.scoreHigh, game.best.scoreLow,
                  game.best.maxChain);
    return line;
}

std::string formatObjectLines(const Game& game) {
    std::string lines;
    char line[256];
    for (std::size_t i = 0; i < game.blocks.size(); ++i) {
        const WorldObject& o = game.blocks[i];
        std::snprintf(line, sizeof line, "block %zu %d %d %d %d %d\n", i, o.x, o.y,
                      static_cast<int>(o.kind), o.frame, o.tick);
        lines += line;
    }
    // Bells follow the blocks and restart at index 0. They carry five more fields than blocks, for
    // the taken state and the chain label.
    for (std::size_t i = 0; i < game.bells.size(); ++i) {
        const WorldObject& o = game.bells[i];
        std::snprintf(line, sizeof line, "bell %zu %d %d %d %d %d %d %d %d %d %d\n", i, o.x, o.y,
                      static_cast<int>(o.kind), o.frame, o.tick, o.collected, o.fade, o.labelX,
                      o.labelY, o.labelChain);
        lines += line;
    }
    return lines;
}
