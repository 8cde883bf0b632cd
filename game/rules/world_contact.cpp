// The distance tests between the player and the world's objects, and the passes over a list.
// Each test reads an object's offset from the player's cell (dx, dy): the passes then keep
// only the player's place and a few constants in registers.
#include "world_contact.h"

namespace {

// Closer than `reach` along one axis: -reach < d < reach. Both comparisons are always made
// (`&`, not `&&`), so that the test compiles without a branch: which objects are near the
// player follows no pattern a branch predictor could learn.
bool closer(std::int32_t d, std::int32_t reach) { return (d > -reach) & (d < reach); }

// Closer than `reach` on both axes, again without a branch.
bool closerOnBothAxes(std::int32_t dx, std::int32_t dy, std::int32_t reach) {
    const bool alongX = closer(dx, reach);
    const bool alongY = closer(dy, reach);
    return alongX & alongY;
}

// A platform at (dx, dy) from the player's cell within horizontal reach, with its top exactly
// at the feet (dy == kCell).
bool standsOn(std::int32_t dx, std::int32_t dy) {
    const bool reach = closer(dx, kPlatformReach);
    const bool onTop = dy == kCell;
    return reach & onTop;
}

// A platform at (dx, dy) within horizontal reach whose top lies between where the feet were at
// the start of the frame and where they are: prevFeet <= top <= feet.
bool crossesTop(const PlayerPlace& p, std::int32_t dx, std::int32_t dy) {
    const bool reach = closer(dx, kPlatformReach);
    const bool wasAbove = dy >= p.prevFeet - p.y;
    const bool isBelow = dy <= kCell;
    return reach & wasAbove & isBelow;
}

bool takes(ObjectKind kind, std::int32_t collected, std::int32_t dx, std::int32_t dy) {
    const bool reached = closerOnBothAxes(dx, dy, kBellReach);
    const bool isBell = kind == ObjectKind::Bell;
    const bool fresh = collected == 0;
    return isBell & fresh & reached;
}

}  // namespace

BlockContact meetBlocks(const WorldList& blocks, const PlayerPlace& player) {
    const std::int32_t* const x = blocks.xs().data();
    const std::int32_t* const y = blocks.ys().data();
    const ObjectKind* const kind = blocks.kinds().data();
    const std::size_t count = blocks.size();
    // Gathered in words, not bools, which vectorisers take for reductions.
    std::int32_t hit = 0;
    std::int32_t anyPlatform = 0;
    std::int32_t supported = 0;
    std::int32_t crossedTop = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t dx = x[i] - player.x;
        const std::int32_t dy = y[i] - player.y;
        const bool hazard = kind[i] == ObjectKind::Hazard;
        const bool platform = kind[i] == ObjectKind::Platform;
        const bool hits = closerOnBothAxes(dx, dy, kHazardReach);
        const bool stands = standsOn(dx, dy);
        const bool crosses = crossesTop(player, dx, dy);
        hit |= hazard & hits;
        anyPlatform |= platform;
        supported |= platform & stands;
        crossedTop |= platform & crosses;
    }
    return {hit != 0, anyPlatform != 0, supported != 0, crossedTop != 0};
}

std::int32_t firstCrossedTop(const WorldList& blocks, const PlayerPlace& player) {
    const std::span<const std::int32_t> x = blocks.xs();
    const std::span<const std::int32_t> y = blocks.ys();
    const std::span<const ObjectKind> kind = blocks.kinds();
    std::size_t i = 0;
    while (kind[i] != ObjectKind::Platform || !crossesTop(player, x[i] - player.x, y[i] - player.y))
        ++i;
    return y[i];
}

bool takesBell(const WorldList& bells, std::size_t index, std::int32_t px, std::int32_t py) {
    return takes(bells.kinds()[index], bells.collectedFlags()[index], bells.xs()[index] - px,
                 bells.ys()[index] - py);
}

bool takesAnyBell(const WorldList& bells, std::int32_t px, std::int32_t py) {
    const std::int32_t* const x = bells.xs().data();
    const std::int32_t* const y = bells.ys().data();
    const ObjectKind* const kind = bells.kinds().data();
    const std::int32_t* const collected = bells.collectedFlags().data();
    const std::size_t count = bells.size();
    std::int32_t any = 0;  // a word, like the reductions of meetBlocks
    for (std::size_t i = 0; i < count; ++i)
        any |= takes(kind[i], collected[i], x[i] - px, y[i] - py);
    return any != 0;
}
