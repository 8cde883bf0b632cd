// Where the player meets the world's objects: hazards that end the game, platforms stood on
// or landed on, bells reached. Each pass over a list tests every object the same way and
// without a branch, so that it compiles to vector code; the rare object that acts (a platform
// landed on, a bell taken) is then found one by one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "world_list.h"

inline constexpr std::int32_t kHazardReach = 12;    // closer than this on both axes ends the game
inline constexpr std::int32_t kPlatformReach = 30;  // horizontal reach of landing and riding
inline constexpr std::int32_t kBellReach = 25;      // closer than this on both axes takes a bell

// The player's cell as the blocks meet it: where it is before any landing of this frame.
struct PlayerPlace {
    std::int32_t x;
    std::int32_t y;         // its feet are at y + kCell
    std::int32_t prevFeet;  // the feet at the start of the frame
};

// What the blocks do to the player this frame, from where they are after moving and coming
// back.
struct BlockContact {
    bool hit = false;          // a hazard closer than kHazardReach on both axes
    bool anyPlatform = false;  // there is a platform at all
    bool supported = false;    // a platform within reach has its top exactly at the feet
    bool crossedTop = false;   // the feet crossed or reached the top of a platform within reach
};
BlockContact meetBlocks(const WorldList& blocks, const PlayerPlace& player);

// The top of the first platform, in index order, whose top the feet crossed or reached (one
// must exist: meetBlocks answered crossedTop).
std::int32_t firstCrossedTop(const WorldList& blocks, const PlayerPlace& player);

// Whether the player at (px, py) takes the bell at `index`: one not taken yet within reach.
bool takesBell(const WorldList& bells, std::size_t index, std::int32_t px, std::int32_t py);
// Whether it takes any bell of the list.
bool takesAnyBell(const WorldList& bells, std::int32_t px, std::int32_t py);
