// A world object coming back and being drawn.
#include "world_object.h"

#include <cstdio>

#include "screen.h"

namespace {

// Fields every reset clears.
void clearMotion(WorldObject& object) {
    object.dirX = 0;
    object.speedY = 0;
    object.tick = 0;
    // With fade at 0, draw shows the cell again instead of a label.
    object.fade = 0;
    object.collected = 0;
}

}  // namespace

void WorldObject::comeBackAsBell(Random& random) {
    fade = 0;
    // The cell may start above the field: a draw of 0 gives y = -180, which reaches the top edge
    // after 90 frames, 90 pixels further left.
    y = random.r(640) - 180;
    x = kFieldWidth;
    dirX = 0;
    speedY = 0;
    tick = 0;
    collected = 0;
    kind = ObjectKind::Bell;
    frame = random.r(4);
}

void WorldObject::draw(GraphicsService& graphics, const Texture* charaTexture) const {
    if (fade != 0) {
        char label[32];
        std::snprintf(label, sizeof label, "%4d CHAIN!!", labelChain);
        const std::uint32_t alpha = (static_cast<std::uint32_t>(fade) & 0xFFu) << 24;
        graphics.drawText(labelX + 2, labelY + 2, label, alpha | 0x007FFFu);
        graphics.drawText(labelX, labelY, label, alpha | 0xFFFFFFu);
        return;
    }
    const std::int32_t column = static_cast<std::int32_t>(kind);
    // With 32-pixel cells, a bell (3) in row 2 is cut from x 96 to 128 and y 64 to 96.
    const SourceRect source{kCell * column, kCell * frame, kCell * column + kCell,
                            kCell * frame + kCell};
    graphics.drawSprite(x, y, source, charaTexture, kOpaqueWhite);
}

void respawn(WorldObject& object, ObjectKind kind, Random& random) {
    if (object.x < -kCell) {
        object.x = kFieldWidth;
        object.y = random.r(480);
        object.frame = random.r(4);
        clearMotion(object);
        object.kind = kind;
    }
    if (object.y > kFieldHeight) {
        // Starts a whole number of cells above the top, which staggers the returns: a draw of 0
        // gives y = -32, and a draw of 4 gives -160, 64 frames later at two pixels a frame.
        object.y = -kCell * (random.r(5) + 1);
        object.x = kCell * random.r(20);
        object.frame = random.r(4);
        clearMotion(object);
        object.kind = kind;
    }
}
