// A game's state as text: one state line per step (scene, level, counter, the player, score,
// chain, list sizes and the best record) and one line per world object. The replay runner
// reports with them, the golden traces hold them, and the web page answers its tests with
// the same state line.
#pragma once

#include <cstdint>
#include <string>

#include "game.h"

// One state line, without its line end.
std::string formatStateLine(std::uint64_t step, const Game& game);
// The object lines of both lists, each with its line end.
std::string formatObjectLines(const Game& game);
