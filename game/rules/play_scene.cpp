// The start of a game and the play scene: one frame of the rules in their fixed order.
#include "game.h"

#include <cstdio>

#include "data_files.h"
#include "screen.h"
#include "world_contact.h"

namespace {

constexpr std::uint32_t kStatusShadow = 0xFFFF007Fu;

constexpr std::int32_t kFramesPerLevel = 400;  // the level rises when the counter exceeds it
constexpr std::int32_t kFirstHazardSpawnLevel = 25;
constexpr std::int32_t kBellSpawnPeriod = 75;
constexpr std::int32_t kLastBellSpawnLevel = 17;
constexpr std::int32_t kFallLimitY = 490;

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

    // The objects take their steps in the rules' order, a pass over a whole list at a time:
    // the bells animate, drift and fade, the blocks animate, drift, come back and meet the
    // player, then the bells come back and are taken. The generator is drawn in the order of
    // the rules: bells done fading, then blocks that left the field, then bells that left it.
    // Only a taken bell ever fades, so the blocks skip the fading step. A bell that comes back
    // after fading stands inside the field: only bells out of it after the drift can have left.
    const bool bellsOut = bells.animateAndDrift();
    bells.fadeLabels(random);
    const bool unsupported = moveAndMeetBlocks();
    if (bellsOut) respawnBells(bells, random);
    takeReachedBells();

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

// The blocks' frame: they move and come back if they left the field, then meet the player:
//   - hazard: closer than kHazardReach on both axes ends the game;
//   - landing: an airborne player falling whose feet crossed or reached a platform's top this
//     frame lands on the first such platform;
//   - support: a standing player with no platform exactly under its feet (while there is any
//     platform at all) walks off. A player that lands this frame stands on that platform.
// Answers whether the player walked off. Every test reads the player as it was before the
// pass, which is what the rules see: only a landing changes it, and a landing ends the search.
bool Game::moveAndMeetBlocks() {
    const PlayerPlace place{player.x, player.y, player.prevY + kCell};
    const bool mayLand = player.airborne && player.speedY > 0;
    const bool mayWalkOff = player.standing && player.speedY == 0;
    if (blocks.animateAndDrift()) respawnBlocks(blocks, level, random);
    const BlockContact contact = meetBlocks(blocks, place);
    if (contact.hit) {
        scene = Scene::GameOver;
        services_.sound.play(data_files::kCrashSound);
    }
    if (mayLand && contact.crossedTop) {
        player.landAt(firstCrossedTop(blocks, place) - kCell);
        return false;
    }
    return mayWalkOff && contact.anyPlatform && !contact.supported;
}

// Each bell the player reaches is taken, in index order: it rings, lengthens the chain, scores
// the chain times the level, shows its chain label where it was taken and adds a gauge unit.
void Game::takeReachedBells() {
    const std::int32_t px = player.x;  // after a landing; taking bells does not move the player
    const std::int32_t py = player.y;
    if (!takesAnyBell(bells, px, py)) return;
    for (std::size_t index = 0; index < bells.size(); ++index) {
        if (!takesBell(bells, index, px, py)) continue;
        services_.sound.play(data_files::kBellSound);
        ++player.chain;
        if (player.maxChain < player.chain) player.maxChain = player.chain;
        player.addScore(player.chain * static_cast<std::uint32_t>(level));
        const WorldObjectFields bell = bells[index];
        bell.collected = 1;
        bell.fade = 255;
        bell.labelX = bell.x;
        bell.labelY = bell.y;
        bell.labelChain = static_cast<std::int32_t>(player.chain);
        if (++player.gauge > Player::kMaxGauge) player.gauge = Player::kMaxGauge;
    }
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
