// The start of a game and the play scene: one frame of the rules in their fixed order.
#include "game.h"

#include <cstdio>

#include "data_files.h"
#include "screen.h"

namespace {

constexpr std::uint32_t kStatusShadow = 0xFFFF007Fu;

constexpr std::int32_t kHazardReach = 12;      // closer than this on both axes ends the game
constexpr std::int32_t kPlatformReach = 30;    // horizontal reach of landing and riding
constexpr std::int32_t kBellReach = 25;        // closer than this on both axes takes a bell
constexpr std::int32_t kFramesPerLevel = 400;  // the level rises when the counter exceeds it
constexpr std::int32_t kFirstHazardSpawnLevel = 25;
constexpr std::int32_t kBellSpawnPeriod = 75;
constexpr std::int32_t kLastBellSpawnLevel = 17;
constexpr std::int32_t kFallLimitY = 490;

// Closer than `reach` on one axis: a + reach > b and a < b + reach. Both comparisons are
// always made (`&`, not `&&`), so that the test compiles without a branch: which objects are
// near the player follows no pattern a branch predictor could learn.
bool within(std::int32_t a, std::int32_t b, std::int32_t reach) {
    return (a + reach > b) & (a < b + reach);
}

// Closer than `reach` on both axes, again without a branch.
bool near(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by, std::int32_t reach) {
    return within(ax, bx, reach) & within(ay, by, reach);
}

}  // namespace

void Game::startPlay() {
    for (const char* name : {data_files::kCrashSound, data_files::kFallSound,
                             data_files::kBellSound, data_files::kJumpSound}) {
        services_.sound.load(name);
    }
    services_.music.load(data_files::kMusic);
    services_.music.play();
    player.reset();
    populateWorld();
    services_.graphics.applyRenderStates();
    services_.graphics.selectFont(kSmallFont);
    scene = Scene::Play;
    level = 1;
    frameCounter = 0;
}

void Game::playFrame() {
    GraphicsService& graphics = services_.graphics;
    openFrame(graphics);

    player.update(services_.input, services_.sound);

    // Three passes: the bells move, the blocks move, come back and meet the player, then the
    // bells come back and are taken. The generator is drawn in the order of the rules: bells
    // done fading, then blocks that left the field, then bells that left it. Blocks move
    // without the fading step: only a taken bell ever fades.
    for (WorldObject& bell : bells) {
        bell.animate();
        bell.move(random);
    }
    const bool unsupported = moveAndMeetBlocks();
    const std::int32_t px = player.x;  // after a landing; taking bells does not move the player
    const std::int32_t py = player.y;
    for (WorldObject& bell : bells) {
        if (bell.leftField()) respawn(bell, ObjectKind::Bell, random);
        const bool takes = (bell.kind == ObjectKind::Bell) & (bell.collected == 0) &
                           near(px, py, bell.x, bell.y, kBellReach);
        if (!takes) continue;
        services_.sound.play(data_files::kBellSound);
        ++player.chain;
        if (player.maxChain < player.chain) player.maxChain = player.chain;
        player.addScore(player.chain * static_cast<std::uint32_t>(level));
        bell.collected = 1;
        bell.fade = 255;
        bell.labelX = bell.x;
        bell.labelY = bell.y;
        bell.labelChain = static_cast<std::int32_t>(player.chain);
        if (++player.gauge > Player::kMaxGauge) player.gauge = Player::kMaxGauge;
    }

    if (unsupported) player.leavePlatform();

    ++frameCounter;
    if (frameCounter > kFramesPerLevel) {
        ++level;
        frameCounter = 0;
        if (level >= kFirstHazardSpawnLevel) {
            if (level > kTopLevel) {
                level = kTopLevel;
            } else {
                spawnObject(blocks, ObjectKind::Hazard, random);
            }
        }
    }
    if (frameCounter % kBellSpawnPeriod == 1 && level <= kLastBellSpawnLevel) {
        spawnObject(bells, ObjectKind::Bell, random);
    }

    if (player.y > kFallLimitY) {
        scene = Scene::GameOver;
        services_.sound.play(data_files::kFallSound);
    }

    if (drawsPlay) {
        drawWorld();
        for (std::int32_t i = 0; i < player.gauge; ++i) {
            graphics.drawSprite(8 * i, 460, SourceRect{0, 0, 8, 8}, gaugeTexture.get(),
                                kOpaqueWhite);
        }
        drawStatusLine();
    }
    closeFrame(graphics);
}

// The blocks' frame: each moves, comes back if it left the field, then meets the player:
//   - hazard: closer than kHazardReach on both axes ends the game;
//   - landing: an airborne player falling whose feet crossed or reached a platform's top this
//     frame lands on the first such platform;
//   - support: a standing player with no platform exactly under its feet (while there is any
//     platform at all) walks off. A player that lands this frame stands on that platform.
// Answers whether the player walked off. Every test reads the player as it was before the
// pass, which is what the rules see: only a landing changes it, and a landing ends the search.
bool Game::moveAndMeetBlocks() {
    const std::int32_t px = player.x;
    const std::int32_t py = player.y;
    const std::int32_t feet = py + kCell;
    const std::int32_t prevFeet = player.prevY + kCell;
    const bool mayLand = player.airborne && player.speedY > 0;
    const bool mayWalkOff = player.standing && player.speedY == 0;
    bool hit = false;
    bool landed = false;
    std::int32_t landingTop = 0;
    bool anyPlatform = false;
    bool supported = false;
    WorldObject* const first = blocks.data();
    const std::size_t count = blocks.size();
    for (std::size_t index = 0; index < count; ++index) {
        WorldObject& block = first[index];
        block.animate();
        block.x -= 1;
        block.y += 2;
        if (block.leftField()) respawn(block, blockKindAt(index, level), random);
        const std::int32_t x = block.x;
        const std::int32_t y = block.y;
        // Kinds come in long runs (blocks up to the level's index come back as hazards), so
        // branching on the kind costs little; the distances are tested without branches.
        if (block.kind == ObjectKind::Hazard) {
            hit |= near(px, py, x, y, kHazardReach);
        } else if (block.kind == ObjectKind::Platform) {
            anyPlatform = true;
            const bool reach = within(px, x, kPlatformReach);
            supported |= reach & (feet == y);
            if (mayLand & reach & (prevFeet <= y) & (feet >= y) & !landed) {
                landed = true;
                landingTop = y - kCell;
            }
        }
    }
    if (hit) {
        scene = Scene::GameOver;
        services_.sound.play(data_files::kCrashSound);
    }
    if (landed) {
        player.landAt(landingTop);
        return false;
    }
    return mayWalkOff && anyPlatform && !supported;
}

void Game::drawWorld() {
    player.draw(services_.graphics, charaTexture.get());
    for (const WorldObject& object : blocks) object.draw(services_.graphics, charaTexture.get());
    for (const WorldObject& object : bells) object.draw(services_.graphics, charaTexture.get());
}

void Game::drawStatusLine() {
    char line[96];
    std::snprintf(line, sizeof line, "SCORE:%06u%09u  MAX CHAIN:%04u  LEVEL:%02d", player.scoreHigh,
                  player.scoreLow, player.maxChain, level);
    services_.graphics.drawText(243, 462, line, kStatusShadow);
    services_.graphics.drawText(240, 460, line, kOpaqueWhite);
}
