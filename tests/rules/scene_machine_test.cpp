/*
 * Checks how the game moves from scene to scene and which service calls each change makes. The
 * cycle runs from loading to the title, through play to game over and back to loading, with a step
 * handling one scene at a time. A final test replays a long run twice to show that the seed and
 * the buttons alone decide the outcome.
 */
#include <gtest/gtest.h>

#include "game_fixture.h"

namespace {

using SceneMachine = GameFixture;

TEST_F(SceneMachine, StartsInResourceLoadingWithEverythingZero) {
    EXPECT_EQ(game.scene, Scene::LoadResources);
    EXPECT_EQ(game.level, 0);
    EXPECT_EQ(game.frameCounter, 0);
    EXPECT_EQ(game.best, ScoreRecord{});
    EXPECT_TRUE(game.blocks.empty());
    EXPECT_TRUE(game.bells.empty());
    EXPECT_FALSE(game.titleShown);
    // Both guards start armed, so a button already held when the scene is entered does not count
    // as a press.
    EXPECT_TRUE(game.titleGuardArmed);
    EXPECT_TRUE(game.gameOverGuardArmed);
}

TEST_F(SceneMachine, LoadResourcesLoadsBothTexturesRestartsThePacerAndSelectsTheTitle) {
    game.loadResources();
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"texture.load data\\Chara.dds 1",
                                        "texture.load data\\gauge.dds 1", "pacer.restart"}));
    EXPECT_EQ(game.scene, Scene::Title);
    // The first step after start-up is the title: no second load.
    game.step();
    const std::vector<std::string> log = calls();
    EXPECT_EQ(countOf(log, "texture.load data\\Chara.dds 1"), 0u);
    // Drawing follows straight after the poll and the sound frame, so nothing was loaded in
    // between.
    EXPECT_EQ(log[2], "gfx.beginScene");
}

TEST_F(SceneMachine, AFullCycleReturnsToTheTitleThroughOneLoadingStep) {
    startGame();
    game.scene = Scene::GameOver;
    // The step without buttons disarms the game over guard; without it the press below would be
    // ignored.
    hold(0);
    game.step();
    hold(kJumpMask);
    game.step();
    ASSERT_EQ(game.scene, Scene::LoadResources);
    calls();
    hold(0);
    game.step();
    // Old textures go before new ones are loaded; the step draws nothing.
    EXPECT_EQ(calls(), (std::vector<std::string>{
                           "input.poll 0", "sound.beginFrame", "texture.destroy data\\Chara.dds",
                           "texture.destroy data\\gauge.dds", "texture.load data\\Chara.dds 1",
                           "texture.load data\\gauge.dds 1", "pacer.restart", "pacer.wait 60"}));
    EXPECT_EQ(game.scene, Scene::Title);
    game.step();
    EXPECT_EQ(calls()[2], "gfx.beginScene");  // the title reads and draws again
}

// For a value that matches no scene, the step does just its common work before and after the
// scene, and draws nothing.
TEST_F(SceneMachine, AnUnknownSceneOnlyPollsOpensTheSoundFrameAndWaits) {
    game.loadResources();
    calls();
    for (std::int32_t value : {3, 4, 6, 11, -1}) {
        game.scene = static_cast<Scene>(value);
        game.step();
        EXPECT_EQ(calls(),
                  (std::vector<std::string>{"input.poll 0", "sound.beginFrame", "pacer.wait 60"}));
    }
}

// Releasing is harmless before loading and when repeated: each texture is destroyed once.
TEST_F(SceneMachine, ReleaseResourcesDestroysTheTexturesOnlyWhenPresent) {
    game.releaseResources();
    EXPECT_TRUE(calls().empty());
    game.loadResources();
    calls();
    game.releaseResources();
    EXPECT_EQ(calls(), (std::vector<std::string>{"texture.destroy data\\Chara.dds",
                                                 "texture.destroy data\\gauge.dds"}));
    game.releaseResources();
    EXPECT_TRUE(calls().empty());
}

TEST_F(SceneMachine, SameSeedAndButtonsGiveTheSameCallsAndTheSameFile) {
    // Each run gets its own services, game and score file, so the second cannot read a record the
    // first one wrote.
    const auto run = [](const std::string& scorePath) {
        RecordingServices services(scorePath);
        Game g(services.services);
        g.random.seed(77);
        std::string log;
        g.loadResources();
        const std::uint32_t pattern[] = {0, 16, 0, 2, 2, 18, 18, 1, 0, 16};
        for (int i = 0; i < 600; ++i) {
            // Each entry is held for 7 steps. The leading 0 gives the title the release it needs
            // before 16 starts the game, and 18 is 16 and 2 held together.
            services.input.setHeld(pattern[(i / 7) % 10]);
            g.step();
            log += services.log.take();
        }
        return log;
    };
    TempDir other;
    const std::string first = run(dir.file("score.dat"));
    const std::string second = run(other.file("score.dat"));
    EXPECT_EQ(first, second);
    EXPECT_EQ(dir.read("score.dat"), other.read("score.dat"));
    // Guards against a hollow match: both logs must reach the game over message, so the comparison
    // covers more than the title and play.
    EXPECT_NE(first.find("gfx.drawText 100 180"), std::string::npos);  // reached game over
}

}  // namespace
