/*
 * Checks the two scenes that wait for the jump button, the title and game over, and the score
 * record that passes between them. The title reads the record from the file and draws itself once;
 * game over draws in every step, and on a fresh press merges the finished game into the record and
 * writes the file. Both scenes are guarded, so a button held on entry must be released before a
 * press counts. The tests set the scene and the player's results by hand, then step and compare
 * the calls, the record and the file.
 */
#include <gtest/gtest.h>

#include "game_fixture.h"
#include "score_file.h"
#include "texts.h"

namespace {

using TitleScene = GameFixture;

// Makes a std::string of the raw bytes, because a string literal and a char pointer cannot be
// joined with +. The bytes stay in their stored encoding, as the log has them.
std::string text(const char* bytes) { return bytes; }

TEST_F(TitleScene, FirstStepReadsTheRecordAndDrawsOnceLaterStepsDrawNothing) {
    ScoreRecord stored;
    stored.scoreLow = 1234;
    stored.maxChain = 12;
    // Written before the first title step, since that step is the one that reads the file.
    ASSERT_TRUE(scorefile::writeScoreFile(dir.file("score.dat"), stored));
    game.loadResources();
    calls();
    game.step();
    const std::vector<std::string> expected = {
        "input.poll 0",
        "sound.beginFrame",
        "gfx.beginScene",
        "gfx.clear 3 ff000000",
        "gfx.selectFont 16",
        "gfx.drawText 50 40 ffffffff " + text(texts::kSubtitle),
        "gfx.drawText 20 460 ffffffff " + text(texts::kTitleNotice),
        "gfx.drawText 72 302 ffff007f HIGH-SCORE:000000000001234  MAX CHAIN:012  ",
        "gfx.drawText 70 300 ffffffff HIGH-SCORE:000000000001234  MAX CHAIN:012  ",
        "gfx.selectFont 64",
        "gfx.drawText 3 113 ff0080ff " + text(texts::kTitle),
        "gfx.drawText 0 110 ffffffff " + text(texts::kTitle),
        "gfx.present",
        "gfx.endScene",
        "pacer.wait 60"};
    // Each shadowed text is drawn twice, the coloured copy first and the white one over it: the
    // record is offset by 2 pixels (72,302 under 70,300) and the title by 3.
    EXPECT_EQ(calls(), expected);
    EXPECT_EQ(game.best, stored);
    // Nothing has changed on the title, so the picture from the first step is left on the screen.
    game.step();
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"input.poll 0", "sound.beginFrame", "pacer.wait 60"}));
}

TEST_F(TitleScene, StartsAGameOnlyAfterAReleaseAndANewPress) {
    game.loadResources();
    // Stands for the button still being down from the previous scene. All five steps must leave
    // the title in place.
    hold(kJumpMask);  // held when the title is entered
    for (int i = 0; i < 5; ++i) game.step();
    EXPECT_EQ(game.scene, Scene::Title);
    hold(0);
    game.step();
    EXPECT_EQ(game.scene, Scene::Title);
    calls();
    hold(kJumpMask);
    game.step();
    EXPECT_EQ(game.scene, Scene::StartOfPlay);
    EXPECT_EQ(calls(), (std::vector<std::string>{"input.poll 0", "sound.beginFrame",
                                                 "pacer.restart", "pacer.wait 60"}));
    // Leaving the title arms its guard and clears the shown flag again, so the next visit redraws
    // and once more asks for a release.
    EXPECT_TRUE(game.titleGuardArmed);
    EXPECT_FALSE(game.titleShown);
}

using GameOverScene = GameFixture;

TEST_F(GameOverScene, DrawsTheFrozenFieldUnderTheMessageEveryStep) {
    startGame();
    emptyWorld();
    game.blocks.push_back(object(ObjectKind::Platform, 100, 100));
    game.player.scoreLow = 1234;
    game.player.maxChain = 12;
    game.level = 3;
    // A gauge that play would draw as sprites; the expected calls contain none, so game over
    // leaves it out.
    game.player.gauge = 5;
    game.scene = Scene::GameOver;
    // Held from the start, the button keeps the guard armed, so the scene stays for both steps.
    hold(kJumpMask);
    for (int i = 0; i < 2; ++i) {
        game.step();
        const std::vector<std::string> expected = {
            "input.poll 0",
            "sound.beginFrame",
            "gfx.beginScene",
            "gfx.clear 3 ff000000",
            "gfx.selectFont 16",
            "gfx.drawSprite 320 320 0 0 32 32 data\\Chara.dds ffffffff",
            "gfx.drawSprite 100 100 32 0 64 32 data\\Chara.dds ffffffff",
            "gfx.drawText 243 462 ffff007f SCORE:000000000001234  MAX CHAIN:0012  LEVEL:03",
            "gfx.drawText 240 460 ffffffff SCORE:000000000001234  MAX CHAIN:0012  LEVEL:03",
            "gfx.selectFont 64",
            "gfx.drawText 100 180 ffffffff " + text(texts::kGameOver),
            "gfx.present",
            "gfx.endScene",
            "pacer.wait 60"};
        EXPECT_EQ(calls(), expected);
    }
    EXPECT_EQ(game.blocks[0].x, 100);  // nothing moves
}

TEST_F(GameOverScene, HeldJumpMustBeReleasedThenPressedAndThenTheRecordIsWritten) {
    startGame();
    game.player.scoreLow = 500;
    game.player.maxChain = 4;
    game.scene = Scene::GameOver;
    hold(kJumpMask);
    for (int i = 0; i < 10; ++i) game.step();
    EXPECT_EQ(game.scene, Scene::GameOver);
    // No record is written while the scene is waiting; the write belongs to the accepted press.
    EXPECT_FALSE(std::filesystem::exists(dir.file("score.dat")));
    hold(0);
    game.step();
    calls();
    hold(kJumpMask);
    game.step();
    EXPECT_EQ(game.scene, Scene::LoadResources);
    const std::vector<std::string> log = calls();
    // The last call is the pacer's wait, so stopping the music is the final act of the scene
    // itself.
    EXPECT_EQ(log[log.size() - 2], "music.stop");
    EXPECT_TRUE(game.gameOverGuardArmed);

    ScoreRecord expected;
    expected.scoreLow = 500;
    expected.maxChain = 4;
    EXPECT_EQ(game.best, expected);
    EXPECT_EQ(dir.read("score.dat"), scorefile::formatScoreFile(expected));
}

// The score is compared as a pair, high part first, and both parts are taken together: 2,0
// replaces 1,5 and its low part becomes 0. The chain is compared on its own, so one game can
// improve it without beating the score.
TEST_F(GameOverScene, MergeTakesTheBetterScoreAndTheLongerChainIndependently) {
    struct Case {
        ScoreRecord best;
        std::uint32_t high, low, chain;
        ScoreRecord merged;
    };
    const auto make = [](std::uint32_t high, std::uint32_t low, std::uint32_t chain) {
        ScoreRecord r;
        r.scoreHigh = high;
        r.scoreLow = low;
        r.maxChain = chain;
        return r;
    };
    const Case cases[] = {
        {make(0, 1000, 5), 0, 500, 9, make(0, 1000, 9)},   // lower score, longer chain
        {make(0, 1000, 5), 0, 1001, 2, make(0, 1001, 5)},  // same high part, higher low part
        {make(0, 1000, 5), 0, 1000, 5, make(0, 1000, 5)},  // equal: nothing changes
        {make(1, 0, 5), 0, 999999999, 5, make(1, 0, 5)},   // the high part decides first
        {make(1, 5, 5), 2, 0, 0, make(2, 0, 5)},
    };
    for (const Case& c : cases) {
        game.best = c.best;
        game.player.scoreHigh = c.high;
        game.player.scoreLow = c.low;
        game.player.maxChain = c.chain;
        game.mergeBest();
        EXPECT_EQ(game.best, c.merged);
    }
}

// The release steps disarm the guard, but no press follows. Releasing the resources does not save
// the score, so even a much better one is lost.
TEST_F(GameOverScene, ClosingBeforeThePressLeavesTheFileAsItWas) {
    dir.write("score.dat", "old bytes");
    startGame();
    game.player.scoreLow = 99999;
    game.scene = Scene::GameOver;
    hold(0);
    for (int i = 0; i < 5; ++i) game.step();
    game.releaseResources();
    EXPECT_EQ(dir.read("score.dat"), "old bytes");
}

TEST_F(GameOverScene, AGameThatDidNotBeatTheRecordRewritesTheUnchangedRecord) {
    ScoreRecord stored;
    stored.scoreHigh = 3;
    stored.maxChain = 40;
    ASSERT_TRUE(scorefile::writeScoreFile(dir.file("score.dat"), stored));
    // The added line end makes the file differ from what the game writes, so an exact match at the
    // end proves that it was written again and not merely left alone.
    dir.write("score.dat", dir.read("score.dat") + "\r\n");  // a form the game does not write
    startGame();
    // Loses to the stored score, whose high part is 3, so the merge keeps the old record.
    game.player.scoreLow = 10;
    game.scene = Scene::GameOver;
    hold(0);
    game.step();
    hold(kJumpMask);
    game.step();
    EXPECT_EQ(dir.read("score.dat"), scorefile::formatScoreFile(stored));
}

}  // namespace
