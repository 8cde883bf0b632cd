// Everything of a game that its steps change, saved and put back, so that searches can try
// several continuations from one moment. The textures are left out: they do not change in play.
#pragma once

#include "game.h"

struct GameSnapshot {
    Scene scene;
    std::int32_t level;
    std::int32_t frameCounter;
    ScoreRecord best;
    Player player;
    WorldList blocks;
    WorldList bells;
    Random random;
};

inline GameSnapshot saveGame(const Game& g) {
    return {g.scene, g.level, g.frameCounter, g.best, g.player, g.blocks, g.bells, g.random};
}

inline void restoreGame(Game& g, const GameSnapshot& s) {
    g.scene = s.scene;
    g.level = s.level;
    g.frameCounter = s.frameCounter;
    g.best = s.best;
    g.player = s.player;
    g.blocks = s.blocks;
    g.bells = s.bells;
    g.random = s.random;
}
