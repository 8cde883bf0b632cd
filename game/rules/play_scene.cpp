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

// Closer than `reach` on one axis: a + reach > b and a < b + reach.
bool within(std::int32_t a, std::int32_t b, std::int32_t reach) {
    return a + reach > b && a < b + reach;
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

    for (WorldObject& object : blocks) {
        object.animate();
        object.move(random);
    }
    for (WorldObject& object : bells) {
        object.animate();
        object.move(random);
    }
    respawnBlocks(blocks, level, random);
    respawnBells(bells, random);

    bool unsupported = false;

    for (const WorldObject& object : blocks) {
        if (within(player.x, object.x, kHazardReach) && within(player.y, object.y, kHazardReach) &&
            object.kind == ObjectKind::Hazard) {
            scene = Scene::GameOver;
            services_.sound.play(data_files::kCrashSound);
            break;
        }
    }

    // Landing: the feet crossed or reached a platform's top during this frame. Once landed
    // the player is no longer airborne, so the first qualifying platform is the one.
    for (const WorldObject& object : blocks) {
        if (player.airborne && player.speedY > 0 && object.kind == ObjectKind::Platform &&
            within(player.x, object.x, kPlatformReach) && player.prevY + kCell <= object.y &&
            player.y + kCell >= object.y) {
            player.landAt(object.y - kCell);
        }
    }

    // Support: a standing player needs a platform exactly under its feet; with none examined
    // at all it stays standing.
    for (const WorldObject& object : blocks) {
        if (object.kind != ObjectKind::Platform) continue;
        if (!player.standing || player.speedY != 0) continue;
        if (within(player.x, object.x, kPlatformReach) && player.y + kCell == object.y) {
            unsupported = false;
            break;
        }
        unsupported = true;
    }

    for (WorldObject& bell : bells) {
        if (bell.kind != ObjectKind::Bell || bell.collected != 0 ||
            !within(player.x, bell.x, kBellReach) || !within(player.y, bell.y, kBellReach)) {
            continue;
        }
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
