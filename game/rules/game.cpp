// The scene machine, resource loading and the population of a new game's world.
#include "game.h"

#include <utility>

#include "data_files.h"
#include "screen.h"

namespace {

// Runs one scene handler per step and builds the world a new game starts from. Input is polled and
// the sound frame opened before the handler, and the pacer waits after it. Handlers choose the
// next scene by assigning it. World building draws from the game's one generator, so the order and
// number of draws are part of the rules.
constexpr std::int32_t kTextureFilter = 1;
constexpr std::int32_t kFramesPerSecond = 60;
constexpr std::int32_t kJoystick = 0;

// A platform or bell at a random cell of the 32x24 grid.
void appendOnGrid(WorldList& list, ObjectKind kind, Random& random) {
    WorldObject object;
    // The draw order is y, x, then frame; swapping them would give another world for the same
    // seed. y runs from 0 to 456 and x from 0 to 608.
    object.y = 24 * random.r(20);
    object.x = 32 * random.r(20);
    object.kind = kind;
    object.frame = random.r(4);
    list.push_back(object);
}

}  // namespace

// Only a reference is kept, so the services must outlive the game.
Game::Game(Services& services) : services_(services) {}

std::int32_t Game::step() {
    services_.input.poll(kJoystick);
    services_.sound.beginFrame();
    switch (scene) {
        case Scene::StartOfPlay: startPlay(); break;
        case Scene::Play: playFrame(); break;
        case Scene::GameOver: gameOverFrame(); break;
        case Scene::Title: titleFrame(); break;
        case Scene::LoadResources: loadResources(); break;
    }
    return services_.pacer.waitNextFrame(kFramesPerSecond);
}

void Game::loadResources() {
    charaTexture.reset();
    gaugeTexture.reset();
    charaTexture = services_.textures.load(data_files::kChara, kTextureFilter);
    gaugeTexture = services_.textures.load(data_files::kGauge, kTextureFilter);
    services_.pacer.restart();
    scene = Scene::Title;
}

void Game::releaseResources() {
    charaTexture.reset();
    gaugeTexture.reset();
}

void Game::populateWorld() {
    blocks.clear();
    for (std::int32_t i = 0; i < kStartBlocks; ++i)
        appendOnGrid(blocks, ObjectKind::Platform, random);
    // The first block becomes a fixed platform under the player's start position.
    WorldObject startPlatform;
    startPlatform.x = Player::kStartX;
    startPlatform.y = Player::kStartY + kCell;
    startPlatform.kind = ObjectKind::Platform;
    startPlatform.frame = random.r(4);
    // Replaces a block already drawn at random, whose three draws still count. A new world takes
    // 79 draws: 72 for the blocks, 1 here and 6 for the bells.
    blocks[0] = startPlatform;

    bells.clear();
    for (std::int32_t i = 0; i < kStartBells; ++i) appendOnGrid(bells, ObjectKind::Bell, random);
}

bool Game::jumpHeld() { return services_.input.isPressed(buttons::kJump, buttons::kKeySet) != 0; }
