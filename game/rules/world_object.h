// Platforms, hazards and bells: 32x32 cells that drift one pixel left and two down a frame,
// come back at the edges when they leave the field, and (bells) fade out behind a chain label.
#pragma once

#include <cstdint>
#include <vector>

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

struct WorldObject : SpriteObject {
    std::int32_t frame = 0;  // animation row, 0 to 3
    std::int32_t tick = 0;   // frames since `frame` last advanced
    ObjectKind kind{};
    std::int32_t labelX = 0;  // where the chain label of a collected bell stands
    std::int32_t labelY = 0;
    std::int32_t labelChain = 0;  // chain number shown in the label
    std::int32_t fade = 0;        // label alpha, 255 down to 0; nonzero while fading

    // Advances the animation: a new row every six frames, four rows in a cycle.
    // Written with masks, not conditions: the objects' phases differ, so a branch would be
    // mispredicted about every sixth object (and GCC turns `advance ? 0 : next` into one).
    void animate() {
        const std::int32_t next = tick + 1;
        const std::int32_t advance = next > 5 ? 1 : 0;
        tick = next & (advance - 1);
        const std::int32_t row = frame + advance;
        frame = row & -static_cast<std::int32_t>(row != 4);
    }
    // Drifts one pixel left and two down; a fading bell fades on and, once faded out, comes
    // back as a fresh bell at the right edge. Defined here, since every object runs it every
    // frame.
    void move(Random& random) {
        x -= 1;
        y += 2;
        if (fade == 0) return;
        fade -= kFadeStep;
        if (fade > 0) return;
        comeBackAsBell(random);
    }
    // Gone out of the field at the left or the bottom: it must come back.
    bool leftField() const { return x < -kCell || y > kFieldHeight; }
    // The chain label while fading, else the cell.
    void draw(GraphicsService& graphics, const Texture* charaTexture) const;

private:
    static constexpr std::int32_t kFadeStep = 3;

    void comeBackAsBell(Random& random);
};

using WorldList = std::vector<WorldObject>;

// Brings back, in index order, every object that left the field at the left or the bottom.
// In `bells` they come back as bells; in `blocks` as hazards up to index `level`, else platforms.
void respawnBlocks(WorldList& blocks, std::int32_t level, Random& random);
void respawnBells(WorldList& bells, Random& random);

// Brings one object back as `kind` if it left the field: first at the left, then at the
// bottom. The lists' respawn is this for each object in index order.
void respawn(WorldObject& object, ObjectKind kind, Random& random);
// What a block at `index` comes back as at `level`.
inline ObjectKind blockKindAt(std::size_t index, std::int32_t level) {
    return static_cast<std::int64_t>(index) <= level ? ObjectKind::Hazard : ObjectKind::Platform;
}

// Appends a new object of `kind` at the right edge at a random height.
void spawnObject(WorldList& list, ObjectKind kind, Random& random);
