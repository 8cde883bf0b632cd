// The character sheet the game draws from: column k holds kind k (0 the hero, 1 a platform,
// 2 a hazard, 3 a bell), row r its animation frame r, each cell 32 x 32. The contact sheet
// lays each kind's frames side by side, enlarged, on black as in the game, for drawing.
#pragma once

#include <array>
#include <map>
#include <string>

#include "image.h"

namespace datagen {

constexpr int kCellSize = 32;
constexpr int kFrames = 4;
constexpr std::array<const char*, 4> kCellKinds{"player", "platform", "hazard", "bell"};

// The cell pictures are named "<kind><row>" ("player0" … "bell3").
Image buildCharacterSheet(const std::map<std::string, Picture>& cells, const Palette& palette,
                          const std::string& source);

// One line per kind with its frames side by side, then the gauge repeated as a full bar
// (24 units), everything enlarged `scale` times on opaque black.
Image buildContactSheet(const Image& characterSheet, const Image& gauge, int scale);

}  // namespace datagen
