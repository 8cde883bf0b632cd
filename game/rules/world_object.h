// Platforms, hazards and bells: 32x32 cells that drift one pixel left and two down a frame,
// come back at the edges when they leave the field, and (bells) fade out behind a chain label.
// An object's frame is made of the steps below, each on a few of its fields: WorldObject runs
// them on one object, a world list (world_list.h) on every object it holds at once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "random.h"
#include "screen.h"
#include "services.h"

// Fields shared by the player and the world objects.
struct SpriteObject {
    std::int32_t x = 0;          // left edge of the cell
    std::int32_t y = 0;          // top edge of the cell; grows downwards
    std::int32_t dirX = 0;       // player's horizontal direction; 0 in world objects
    std::int32_t speedY = 0;     // player's vertical speed step; 0 in world objects
    std::int32_t collected = 0;  // 1 once a bell has been collected
};

// The kind is also the object's column in the character texture.
enum class ObjectKind : std::int32_t { Platform = 1, Hazard = 2, Bell = 3 };

// One frame of animation: a new row every six frames, four rows in a cycle.
// Written with masks, not conditions: the objects' phases differ, so a branch would be
// mispredicted about every sixth object, and a list's loop of it compiles to vector code.
inline void advanceAnimation(std::int32_t& tick, std::int32_t& frame) {
    const std::int32_t next = tick + 1;
    const std::int32_t advance = next > 5 ? 1 : 0;
    tick = next & (advance - 1);
    const std::int32_t row = frame + advance;
    frame = row & -static_cast<std::int32_t>(row != 4);
}

// Every object drifts this far each frame.
inline constexpr std::int32_t kDriftX = -1;
inline constexpr std::int32_t kDriftY = 2;

// Gone out of the field at the left or the bottom: the object must come back. Both sides
// are always tested, so that the test has no branch.
inline bool isOutOfField(std::int32_t x, std::int32_t y) {
    const bool pastLeft = x < -kCell;
    const bool pastBottom = y > kFieldHeight;
    return pastLeft | pastBottom;
}

// One frame of a chain label's fade (`fade` is its alpha, nonzero while it shows): answers
// whether it ran out this frame, when its bell comes back as a fresh one. A label that ran out
// is left below zero until then, so that a list can find its bell after fading every label.
// Branch-free too.
inline bool fadeLabel(std::int32_t& fade) {
    constexpr std::int32_t kFadeStep = 3;
    const bool fading = fade != 0;
    fade -= kFadeStep & -static_cast<std::int32_t>(fading);
    const bool ranOut = fading & (fade <= 0);
    fade -= static_cast<std::int32_t>(ranOut);
    return ranOut;
}

struct WorldObject : SpriteObject {
    std::int32_t frame = 0;  // animation row, 0 to 3
    std::int32_t tick = 0;   // frames since `frame` last advanced
    ObjectKind kind{};
    std::int32_t labelX = 0;  // where the chain label of a collected bell stands
    std::int32_t labelY = 0;
    std::int32_t labelChain = 0;  // chain number shown in the label
    std::int32_t fade = 0;        // label alpha, 255 down to 0; nonzero while fading

    // Advances the animation (advanceAnimation).
    void animate() { advanceAnimation(tick, frame); }
    // Drifts one pixel left and two down; a fading bell fades on and, once faded out, comes
    // back as a fresh bell at the right edge.
    void move(Random& random) {
        x += kDriftX;
        y += kDriftY;
        if (fadeLabel(fade)) comeBackAsBell(random);
    }
    bool leftField() const { return isOutOfField(x, y); }
    // The chain label while fading, else the cell.
    void draw(GraphicsService& graphics, const Texture* charaTexture) const;
    // A fresh bell at the right edge at a random height, its label gone.
    void comeBackAsBell(Random& random);
};

// Brings one object back as `kind` if it left the field: first at the left, then at the
// bottom. The lists' respawn is this for each object in index order.
void respawn(WorldObject& object, ObjectKind kind, Random& random);
// What a block at `index` comes back as at `level`.
inline ObjectKind blockKindAt(std::size_t index, std::int32_t level) {
    return static_cast<std::int64_t>(index) <= level ? ObjectKind::Hazard : ObjectKind::Platform;
}
