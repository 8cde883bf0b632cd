// The game object: the scene machine, the level and its frame counter, the best record, the
// player, the two world lists and the textures. The shell (or the replay runner) calls
// loadResources once at start-up, step once per frame, and releaseResources at the end.
#pragma once

#include <cstdint>
#include <memory>

#include "player.h"
#include "random.h"
#include "score_record.h"
#include "services.h"
#include "world_list.h"

enum class Scene : std::int32_t {
    StartOfPlay = 0,
    Play = 1,
    GameOver = 2,
    Title = 5,
    LoadResources = 10,
};

class Game {
public:
    // The best record is read and written through `services.scores`.
    explicit Game(Services& services);

    // One frame: poll input, open the sound frame, run the current scene, wait for the
    // deadline. Returns how late the frame ended (unused by the shell).
    std::int32_t step();
    void loadResources();
    void releaseResources();

    // Scene handlers; a change of scene takes effect at the next step.
    void startPlay();
    void playFrame();
    void titleFrame();
    void gameOverFrame();

    // Fills both lists for a new game.
    void populateWorld();
    // Folds the finished game into the best record: the score and the chain each when larger.
    void mergeBest();

    Scene scene = Scene::LoadResources;
    std::int32_t level = 0;
    std::int32_t frameCounter = 0;  // play frames since the last level rise
    ScoreRecord best;

    Player player;
    WorldList blocks;  // platforms and hazards; an object's index decides its kind on respawn
    WorldList bells;
    Random random;

    // Flags of the title and game-over screens; a new game does not reset them.
    bool titleShown = false;
    bool titleGuardArmed = true;     // the title waits to see the jump button released
    bool gameOverGuardArmed = true;  // so does the game-over screen

    // False for a re-play nobody watches: the play scene skips its drawing calls (the world,
    // the gauge and the status line), which change nothing the rules keep.
    bool drawsPlay = true;

    std::unique_ptr<Texture> charaTexture;
    std::unique_ptr<Texture> gaugeTexture;

    static constexpr std::int32_t kStartBlocks = 24;
    static constexpr std::int32_t kStartBells = 2;
    static constexpr std::int32_t kTopLevel = 99;

private:
    bool jumpHeld();
    bool moveAndMeetBlocks();
    void takeReachedBells();
    void drawWorld();
    void drawStatusLine();

    Services& services_;
};
